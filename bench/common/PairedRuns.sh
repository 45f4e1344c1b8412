# Helpers of the benchmarks that run a program and its bare counterpart in
# turns; sourced by their scripts.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs the command and prints the cost of one of its $frames frames in ns:
# the time between its "first frame at <ns>" and "last frame at <ns>" lines
# over the frames between.
per_frame() {
    "$@" 2>/dev/null | awk -v n="$frames" '
        /^first frame at / { first = $4 }
        /^last frame at / { last = $4 }
        END { if (first == "" || last == "") exit 1; printf "%d\n", (last - first) / (n - 1) }'
}
