#!/usr/bin/env python3
"""Writes the saved seed inputs of the fuzz targets into corpus/.

Each seed spells out a run in the byte encoding that fuzz_input reads: a
value in a range is two big-endian bytes holding (value - low) mod span, a
text runs to a NUL byte. Run it again after a change of a target's encoding.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def pick(value, low, high):
    return struct.pack('>H', (value - low) % (high - low + 1))


def text(s):
    return s + b'\0'


def screen(mode_index, pattern=0x11):
    return pick(mode_index, 0, 5) + bytes([pattern])


def window(left, top, right, bottom, background, foreground, border, shadow, width=80, height=25):
    return (pick(left, -2, width + 2) + pick(top, -2, height + 2) +
            pick(right, left - 2, width + 2) + pick(bottom, top - 2, height + 2) +
            pick(background, 0, 15) + pick(foreground, 0, 143) + pick(border, -2, 4) +
            pick(shadow, 0, 3))


def row_write(alignment_choice, row, background, foreground, writer, s, show_after=1):
    return (pick(alignment_choice, 0, 5) + pick(row, -3, 55) + pick(background, -2, 17) +
            pick(foreground, -2, 17) + pick(writer, 0, 4) + text(s) + bytes([show_after]))


def console_op(kind, payload=b''):
    return pick(kind, 0, 10) + payload


def surface_op(kind, payload=b''):
    return pick(kind, 0, 10) + payload


def screen_op(kind, payload=b''):
    return pick(kind, 0, 6) + payload


# The formatted rows target: its literal bytes and directives, as the target
# lists them.
FORMAT_LITERALS = b'///YkWq #-1\n\r\a\b\t\x1b\xff\xb0'
FORMAT_DIRECTIVES = ['%d', '%i', '%u', '%d', '%5d', '%-4d', '%+d', '%03i', '% d', '%.3d', '%x',
                     '%X', '%o', '%c', '%ld', '%lu', '%s', '%.2s', '%%', '%hd', '%hhu']


def format_literal(s):
    out = pick(len(s), 0, 12)
    for byte in s:
        if byte in FORMAT_LITERALS:
            out += pick(FORMAT_LITERALS.index(byte), 0, len(FORMAT_LITERALS))
        else:
            out += pick(len(FORMAT_LITERALS), 0, len(FORMAT_LITERALS)) + pick(byte, 1, 255)
    return out


def format_pieces(markup, pieces):
    out = pick(1 if markup else 0, 0, 3) + pick(len(pieces), 0, 5)
    for piece in pieces:
        if isinstance(piece, bytes):
            out += pick(0, 0, 1) + format_literal(piece)
        else:
            out += pick(1, 0, 1) + pick(FORMAT_DIRECTIVES.index(piece), 0, 20)
    return out


def number_step(delta):
    return pick(3, 0, 7) + pick(delta, -3, 12)


def number_any(value):
    return pick(0, 0, 7) + struct.pack('>hH', value >> 16, value & 0xFFFF)


def row_call(alignment_choice, row, background, foreground):
    return (pick(alignment_choice, 0, 6) + pick(row, -1, 12) + pick(background, -2, 17) +
            pick(foreground, -2, 17))


def formatted_step(kind, extra=b''):
    return pick(kind, 0, 15) + extra


def seeds():
    status = window(25, 5, 56, 11, 1, 15, 2, 3)
    notice = window(5, 15, 74, 20, 4, 15, 1, 2)
    yield 'row_writers', 'status_rows', (
        screen(3) + status + b'\1' + row_write(2, 1, 1, 15, 0, b'MSGVEIL 1.1') +
        row_write(2, 5, 1, 15, 3, b'Message # //Y123'))
    yield 'row_writers', 'markup_edges', (
        screen(3) + status + b'\0' + row_write(0, 2, -1, -1, 0, b'///Yab//') +
        row_write(3, 6, 4, -1, 1, b'//y\n\r\x07\x08x') + row_write(1, 0, 9, 14, 2, b'\xff' * 40))
    yield 'row_writers', 'mono_notice', (
        screen(4) + notice + b'\0' + row_write(2, 3, 4, 15, 4, b'//Y/bbs/area') +
        row_write(4, 2, 4, 15, 0, b'x' * 100))
    yield 'row_writers', 'off_screen', screen(3) + window(0, 5, 10, 8, 1, 15, 1, 3) + b'\0' * 8

    yield 'window_surface', 'status_window_ops', (
        screen(3) + status + surface_op(8) + surface_op(0, struct.pack('>hh', 26, 5)) +
        surface_op(1, pick(40, -2, 82) + pick(10, -2, 52)) +
        surface_op(2, pick(4, -2, 17) + pick(15, -2, 17)) +
        surface_op(3, pick(1, -3, 55) + pick(1, -2, 17)) +
        surface_op(4, pick(-1, -2, 17) + struct.pack('>h', 176)) + surface_op(5) +
        surface_op(6, pick(4, -1, 6) + struct.pack('>h', ord('*'))) +
        surface_op(7, pick(1, -1, 3)) +
        surface_op(10, pick(2, -1, 55) + pick(1, -2, 17) + pick(14, -2, 17) + text(b'text')) +
        surface_op(9))
    yield 'window_surface', 'tiny_mono_window', (
        screen(4) + window(2, 2, 3, 3, 2, 4, -1, 1) + surface_op(7, pick(1, -1, 3)) +
        surface_op(4, pick(-1, -2, 17) + struct.pack('>h', 65)) +
        surface_op(2, pick(-1, -2, 17) + pick(-1, -2, 17)) +
        surface_op(0, struct.pack('>hh', 0, 1)) + surface_op(0, struct.pack('>hh', 78, 23)))

    yield 'console', 'windowed_text', (
        screen(3, 7) +
        console_op(0, pick(10, -1, 82) + pick(5, -1, 27) + pick(20, -1, 82) + pick(8, -1, 27)) +
        console_op(2, text(b'hello world, this wraps and scrolls\r\n\x08\x07tab\there' * 3)) +
        console_op(9, pick(0, 0, 2)) + console_op(2, text(b'no scroll wrap ' * 5)) +
        console_op(4) + console_op(1, pick(3, -1, 82) + pick(2, -1, 52)) + console_op(5) +
        console_op(6, pick(79, -1, 82) + pick(24, -1, 27) + pick(80, -1, 82) + pick(25, -1, 27) +
                   b'abcdefgh') +
        console_op(7, pick(1, -1, 82) + pick(1, -1, 27) + pick(80, -1, 82) + pick(25, -1, 27)))
    yield 'console', 'modes_and_colours', (
        screen(5, 1) + console_op(10, pick(0, 0, 5)) +
        console_op(8, pick(142, -300, 300) + pick(9, -300, 300)) +
        console_op(3, text(b'%s%d%n' * 20)) +
        console_op(6, pick(0, -1, 82) + pick(0, -1, 27) + pick(3, -1, 82) + pick(1, -1, 27)))

    yield 'screen_writers', 'box_and_lines', (
        screen(3, 5) +
        screen_op(0, pick(10, -2, 82) + pick(3, -2, 27) + pick(1, -2, 17) + pick(15, -2, 17) +
                  text(b'a//Yb') + pick(0, 0, 3)) +
        screen_op(4) +
        screen_op(3, pick(10, -1, 81) + pick(5, -1, 26) + pick(40, 9, 81) + pick(15, 4, 26) +
                  pick(8, -1, 15) + pick(1, -2, 17) + pick(15, -2, 17) + pick(2, -2, 4)) +
        screen_op(2, pick(11, 0, 81) + pick(6, 0, 26) + pick(39, 0, 81) + pick(14, 0, 26) +
                  pick(1, 0, 81) + pick(5, 0, 51) + text(b'\nCentred line') + b'\0') +
        screen_op(1, pick(75, -2, 82) + pick(0, -2, 27) + pick(-1, -2, 17) + pick(-1, -2, 17) +
                  text(b'past the last column//') + pick(3, 0, 3)) +
        screen_op(5))
    yield 'screen_writers', 'mode_change_between_save_and_restore', (
        screen(5, 9) + screen_op(4) + screen_op(6, pick(3, 0, 5)) + screen_op(5) +
        screen_op(3, pick(70, -1, 81) + pick(47, -1, 51) + pick(79, 69, 81) + pick(49, 46, 51) +
                  pick(0, -1, 15) + pick(4, -2, 17) + pick(14, -2, 17) + pick(-1, -2, 4)))

    progress = format_pieces(True, [b'Message # ', b'//Y', '%d'])
    yield 'formatted_rows', 'progress_line', (
        screen(3) + status + b'\0' + progress + number_step(0) +
        format_pieces(False, ['%s']) + format_literal(b'/bbs') + row_call(2, 5, 1, 15) +
        b''.join(formatted_step(0) + number_step(1) for _ in range(30)) +
        formatted_step(0) + number_any(99994) + b''.join(
            formatted_step(0) + number_step(3) for _ in range(4)))
    yield 'formatted_rows', 'interrupted_counter', (
        screen(3) + status + b'\0' + progress + number_step(0) +
        format_pieces(True, ['%u', b' of ', '%d']) + number_step(5) + number_step(9) +
        row_call(0, 5, 1, 15) + formatted_step(0) + number_step(7) +
        formatted_step(12, b'Message # //Y12\0') + number_step(1) +
        formatted_step(0) + number_step(1) + formatted_step(13, pick(14, 0, 90) + pick(5, 0, 14) +
                                                             b'\x37') + number_step(0) +
        formatted_step(0) + number_step(1) + formatted_step(15) + number_step(0) +
        formatted_step(0) + number_step(2) + formatted_step(14, pick(1, -2, 3) + pick(0, -2, 3)) +
        number_step(0) + formatted_step(0) + number_step(1) + formatted_step(11) +
        number_step(4) + number_step(4) + formatted_step(0) + number_step(1) +
        number_step(1) + formatted_step(11) + number_step(1) + formatted_step(0) +
        number_step(1) + formatted_step(10, row_call(5, 2, -1, 16)) + number_step(1) +
        formatted_step(0) + number_step(1))
    yield 'formatted_rows', 'kept_colours_and_markup_edges', (
        screen(4) + notice + b'\1' + format_pieces(True, [b'//', '%d', b'//', b'Y%%']) +
        number_any(-2147483648) + format_pieces(False, [b'\r\n//Y', '%i', b'\xff']) +
        number_step(0) + row_call(3, 3, -1, 16) + b''.join(
            formatted_step(0) + number_step(5) for _ in range(6)) +
        formatted_step(10, row_call(1, 2, -1, -1)) + number_step(1) +
        formatted_step(0) + number_step(1) + formatted_step(11) + number_step(7) +
        formatted_step(0) + number_step(1) + formatted_step(0) + number_step(1))


def record(status, number, privacy, fill=0x41):
    body = bytearray([fill]) * 128
    body[0] = status
    body[1:3] = struct.pack('<H', number)
    body[118] = privacy
    return bytes(body)


def control_file_seeds():
    header = record(0, 0, 0, 0x20)
    yield 'empty', b'\1'
    yield 'header_only', b'\0' + header
    yield 'statuses', b'\1' + header + b''.join(
        record(status, 100 + status, 1) for status in (0, 1, 2, 255, 1, 0))
    yield 'trailing_piece', b'\0' + header + record(0, 40000, 2) + b'short piece \x01\x02'
    yield 'already_converted', b'\1' + header + record(0, 7, 2) * 5


def command_line_seeds():
    def argument(choice, index=0, raw=b''):
        if choice == 0:
            return pick(0, 0, 3) + text(raw)
        if choice == 3:
            return pick(3, 0, 3) + pick(index, 84, 90)
        return pick(choice, 0, 3) + pick(index, 0, 10 if choice == 2 else 5)
    yield 'public_area', pick(2, 0, 3) + argument(1, 0) + argument(2, 0)
    yield 'private_lower_case', pick(2, 0, 3) + argument(1, 5) + argument(2, 2)
    yield 'usage', pick(1, 0, 3) + argument(1, 0)
    yield 'bad_mode', pick(2, 0, 3) + pick(2, 0, 3) + pick(5, 0, 7) + argument(2, 0)
    yield 'long_path', pick(2, 0, 3) + argument(1, 3) + argument(3, 86)
    yield 'fifo', pick(3, 0, 3) + argument(1, 1) + argument(2, 5) + argument(0, raw=b'extra')


def key_decoder_seeds():
    """What terminals send for keys, as they send it."""
    yield 'xterm_keys', b'a\r\x7f\x1b[A\x1b[B\x1bOP\x1b[15~\x1b[1;5C\x1b[Z'
    yield 'linux_console_keys', b'\x1b[[A\x1b[[E\x1b[1~\x1b[4~\x1b[3~'
    yield 'application_mode', b'\x1bOA\x1bOH\x1bOM\x1bOp\x1bO5Q'
    yield 'escapes_and_cut_sequences', b'\x1b\x1bx\x1b[1;\x1b[200~\x1b[>1;2m\x1b[1\r'


def main():
    for name, data in key_decoder_seeds():
        folder = os.path.join(HERE, 'corpus', 'key_decoder')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as seed:
            seed.write(data)
    for name, data in control_file_seeds():
        folder = os.path.join(HERE, 'corpus', 'control_file')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as seed:
            seed.write(data)
    for name, data in command_line_seeds():
        folder = os.path.join(HERE, 'corpus', 'command_line')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as seed:
            seed.write(data)
    for target, name, data in seeds():
        folder = os.path.join(HERE, 'corpus', target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as seed:
            seed.write(data)


if __name__ == '__main__':
    main()
