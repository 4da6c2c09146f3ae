#!/usr/bin/env python3
"""Writes a C++ file that defines, at global scope, a class or a function of
every internal name that textwin's symbol list holds, as a program of its own
might; and fails when the list shows a name that is neither public nor inside
namespace textwin.

  generate_own_names.py NM LIBRARY OUTPUT OWN_HEADER PUBLIC_HEADER...

OWN_HEADER declares the consumer's own hand-written names, which are left out.
"""
import os
import re
import subprocess
import sys

SPECIAL_PREFIXES = (
    "vtable for ",
    "VTT for ",
    "construction vtable for ",
    "typeinfo for ",
    "typeinfo name for ",
    "guard variable for ",
    "non-virtual thunk to ",
    "virtual thunk to ",
    "covariant return thunk to ",
    "TLS init function for ",
    "TLS wrapper function for ",
)
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def public_names(headers):
    names = {"textwin_gettext"}
    for header in headers:
        with open(header, encoding="utf-8") as text:
            for line in text:
                match = re.search(r"\bTEXTWIN_API\b.*?([A-Za-z_][A-Za-z0-9_]*)\s*(\(|;|\[)", line)
                if match:
                    names.add(match.group(1))
    return names


def scope_of(mangled):
    """Where a symbol's name lies, from its mangled form: 'c' for a name
    without C++ mangling, 'textwin', 'global' for C++ at global scope, and
    'foreign' for the standard library's and the compiler's own."""
    name = re.sub(r"^_ZT[VISTCWH]", "_Z", mangled)
    name = re.sub(r"^_ZT[hvc][n0-9_]*_", "_Z", name)
    if not name.startswith("_Z"):
        return "c"
    name = name[2:]
    if name.startswith("Z"):  # an entity local to a function: the function's name
        name = name[1:]
    name = re.sub(r"^L", "", name)
    name = re.sub(r"^N[rVK]*[RO]?", "", name)
    if name.startswith("7textwin"):
        return "textwin"
    match = re.match(r"^(\d+)", name)
    if match:
        identifier = name[len(match.group(1)):][: int(match.group(1))]
        return "foreign" if identifier.startswith("__") else "global"
    return "foreign"


def at_depth_zero(text, needle):
    """Where needle first stands outside of any <...> and (...), or -1."""
    depth = 0
    at = 0
    while at < len(text):
        if depth == 0 and text.startswith(needle, at):
            return at
        if text[at] in "<(":
            depth += 1
        elif text[at] in ">)":
            depth -= 1
        at += 1
    return -1


def skip_template_arguments(text, at):
    depth = 0
    while at < len(text):
        if text[at] == "<":
            depth += 1
        elif text[at] == ">":
            depth -= 1
            if depth == 0:
                return at + 1
        at += 1
    return at


def first_component(name):
    """The first name of a qualified name and what follows it: '(' for a
    function, '::' for a class, '' for a variable."""
    while name.startswith("(anonymous namespace)::"):
        name = name[len("(anonymous namespace)::"):]
    match = IDENTIFIER.match(name)
    if not match:
        return None, None, ""
    at = match.end()
    if name.startswith("[abi:", at):
        at = name.index("]", at) + 1
    if at < len(name) and name[at] == "<":
        at = skip_template_arguments(name, at)
    rest = name[at:]
    if rest.startswith("::"):
        member = IDENTIFIER.match(rest[2:])
        return match.group(0), "::", member.group(0) if member else ""
    if rest.startswith("("):
        return match.group(0), "(", ""
    return match.group(0), "", ""


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    nm, library, output, own_header = sys.argv[1:5]
    public = public_names(sys.argv[5:])
    with open(own_header, encoding="utf-8") as text:
        skip = set(re.findall(r"^(?:int|struct)\s+([A-Za-z_][A-Za-z0-9_]*)", text.read(), re.M))
    listing = subprocess.run([nm, "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    symbols = []
    for line in listing.splitlines():
        match = re.match(r"^(?:[0-9a-fA-F]+ )?([A-Za-z]) (\S+)$", line.strip())
        if match:
            symbols.append(match.groups())
    demangled = subprocess.run(["c++filt"], input="\n".join(m for _, m in symbols), check=True,
                               capture_output=True, text=True).stdout.splitlines()

    classes = {}
    functions = set()
    leaks = set()
    for (kind, mangled), name in zip(symbols, demangled):
        scope = scope_of(mangled)
        if scope == "foreign":
            continue
        for prefix in SPECIAL_PREFIXES:
            if name.startswith(prefix):
                name = name[len(prefix):]
                break
        if scope == "c":
            # The public calls; a global one that no public header declares
            # leaks, a local one (the compiler's, a C-style static) does not.
            if kind.isupper() and mangled not in public and not mangled.startswith(("_", ".", "DW.")):
                leaks.add(name)
            continue
        if scope == "textwin":
            at = at_depth_zero(name, "textwin::")
            if at < 0:
                continue
            first, follows, member = first_component(name[at + len("textwin::"):])
            if first is None:
                continue
            if follows == "::":
                members = classes.setdefault(first, set())
                if member and member != first and not member.startswith("operator"):
                    members.add(member)
            else:
                functions.add(first)
            continue
        # C++ at global scope: only what is local to a public call (its
        # statics, its lambdas) may stand there.
        first, _, _ = first_component(name)
        if first not in public:
            leaks.add(name)
    if leaks:
        for name in sorted(leaks):
            print(f"{library}: {name} is neither public nor inside namespace textwin",
                  file=sys.stderr)
        sys.exit(1)
    if not classes or not functions:
        sys.exit(f"{library}: no internal classes or functions found: is it textwin?")

    names = sorted((set(classes) | functions) - skip - {"main"})
    out = ["// Generated by generate_own_names.py from the symbols of textwin;",
           "// every name is one that textwin uses inside.",
           '#include "own_names.h"', "", "namespace {", "int wrong = 0;",
           "void expect(int got, int want)", "{", "    if (got != want) {", "        ++wrong;",
           "    }", "}", "}  // namespace", ""]
    checks = []
    for number, name in enumerate(names, start=1000):
        if name in classes:
            # Inline virtual members only: the class's vtable, type
            # information and members are weak symbols, which a linker
            # would merge with any of the library's of the same name.
            out.append(f"struct {name} {{")
            out.append(f"    virtual ~{name}() = default;")
            out.append(f"    virtual int own_number() const {{ return {number}; }}")
            for offset, member in enumerate(sorted(classes[name]), start=1):
                out.append(f"    virtual int {member}(int value) const "
                           f"{{ return value + {number * 100 + offset}; }}")
            out.append("};")
            checks.append(f"    {{")
            checks.append(f"        const struct {name} own{{}};")
            checks.append(f"        expect(own.own_number(), {number});")
            for offset, member in enumerate(sorted(classes[name]), start=1):
                checks.append(f"        expect(own.{member}(1), {number * 100 + offset + 1});")
            checks.append(f"    }}")
        else:
            out.append(f"int {name}(int value)")
            out.append("{")
            out.append(f"    return value + {number};")
            out.append("}")
            checks.append(f"    expect({name}(1), {number + 1});")
        out.append("")
    out += ["int own_names_count()", "{", f"    return {len(names)};", "}", "",
            "int own_names_wrong()", "{", "    wrong = 0;"] + checks + ["    return wrong;", "}"]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
