#!/bin/sh
# The "Humanoids" level of the tests' data: two figures of different
# proportions, each with a human avatar of its own, play the same human
# walk through one controller. Their probes log, at frames 8 and 16 of game
# time at 30 frames a second, the walk's normalized time and how the
# animator has posed the bones. Each line must say what the clip's muscles
# say at that time, on both figures alike:
#   muscle 18 (left upper leg front-back, limits ±60°) and 26 (the right
#   one, the opposite curve) turn the upper legs about the figure's right
#   (+x) axis; muscle 37 (left arm front-back, limits ±30°) turns the left
#   upper arm about the vertical, the arm's -y axis;
# and the parts that scale with the figure must scale with it: root motion
# carries each figure 0.5 human scales a second, and each figure's hips
# stand at its own height when its legs are straight.
# usage: PlayerHumanoidTest.sh <player> <data folder>
player="$1"; data="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$player" --data "$data" --frames 20 --unpaced --load-level Humanoids --at-frame 1 >"$log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    echo "player exited with $status"; cat "$log"; exit 1
fi
if grep -q "Error\|error\|Exception\|cannot find Transform" "$log"; then
    echo "errors in the log"; cat "$log"; exit 1
fi

# figure, frame, rest height of its hips
for expected in "Tall 8 1.0" "Tall 16 1.0" "Small 8 0.56" "Small 16 0.56"; do
    set -- $expected
    line=$(grep "^HumanoidProbe: $1 Figure frame $2 " "$log")
    if [ -z "$line" ]; then
        echo "no probe line of the $1 figure at frame $2"; cat "$log"; exit 1
    fi
    echo "$line" | awk -v rest="$3" '
        function abs(v) { return v < 0 ? -v : v }
        # The walk curve of muscles 18 and 46; 26 and 37 run the opposite way.
        function walk(t) {
            if (t <= 0.3) return t / 0.3
            if (t <= 0.7) return 1 - 2 * (t - 0.3) / 0.4
            return -1 + (t - 0.7) / 0.3
        }
        function near(what, got, want) {
            if (abs(got - want) > 0.002) { printf "%s is %s, the clip says %.4f\n", what, got, want; bad = 1 }
        }
        {
            # HumanoidProbe: NAME Figure frame F human B scale S time T leftLeg x y z w
            #   rightLeg x y z w leftArm x y z w hips H travel D
            if ($6 != "human" || $7 != "True") { print "not a human animator"; exit 1 }
            scale = $9; t = $11
            if (t <= 0 || t >= 1) { print "the walk is not playing its first cycle: time " t; exit 1 }
            deg = 3.14159265 / 180
            leg = walk(t) * 60 * deg; arm = -walk(t) * 30 * deg
            near("left leg x", $13, sin(leg / 2)); near("left leg y", $14, 0); near("left leg z", $15, 0)
            near("left leg w", $16, cos(leg / 2))
            near("right leg x", $18, -sin(leg / 2)); near("right leg w", $21, cos(leg / 2))
            near("left arm x", $23, 0); near("left arm y", $24, -sin(arm / 2)); near("left arm z", $25, 0)
            near("left arm w", $26, cos(arm / 2))
            near("travel", $30, t * 0.5 * scale)
            # Straight legs (|muscle| below 0.2): the hips at the height of the figure.
            if (abs(walk(t)) < 0.2 && abs($28 - rest) > 0.01) { print "the hips stand at " $28 ", not " rest; bad = 1 }
            exit bad
        }' || { echo "in: $line"; exit 1; }
done

# The same walk on two figures: the smaller one is scaled down, not the same.
tall=$(grep "^HumanoidProbe: Tall Figure frame 8 " "$log" | awk '{ print $9 }')
small=$(grep "^HumanoidProbe: Small Figure frame 8 " "$log" | awk '{ print $9 }')
awk -v a="$tall" -v b="$small" 'BEGIN { exit !(a > 0.85 && a < 0.95 && b > 0.45 && b < 0.6) }' || {
    echo "human scales $tall and $small are not the figures' heights of their centres of mass"; exit 1; }
exit 0
