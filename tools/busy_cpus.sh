#!/usr/bin/env bash
# Runs a command with every CPU kept busy by a spinning shell of its own, as
# on a machine where other work is running; the spinners end with the
# command, whose exit status this returns.
# Usage: tools/busy_cpus.sh [-n SPINNERS] COMMAND [ARGUMENT...]
set -u
spinners=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "-n" ]; then
    spinners=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [-n SPINNERS] COMMAND [ARGUMENT...]" >&2
    exit 2
fi

pids=()
stop_spinners() {
    ((${#pids[@]} > 0)) && kill "${pids[@]}" 2>/dev/null
    wait "${pids[@]}" 2>/dev/null
    pids=()
}
trap stop_spinners EXIT
trap 'exit 130' INT TERM

for ((i = 0; i < spinners; ++i)); do
    (trap - INT TERM; while :; do :; done) &
    pids+=($!)
done
echo "busy_cpus: ${spinners} spinning shells beside: $*" >&2
"$@"
