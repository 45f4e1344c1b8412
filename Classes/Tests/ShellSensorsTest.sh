#!/bin/sh
# Headless runs of the shell on the probe data, whose player settings ask for
# automatic rotation without upside down and a 30 Hz accelerometer: the
# allowed orientations reach the screen, a device held upside down shows
# portrait (and Input.deviceOrientation tells how it is held), and the motion
# kit's samples reach Input.acceleration, turned with the screen (landscape
# 3: x' = -y, y' = x). The device's model gives the screen's density (by the
# screen scale) and whether it vibrates.
set -u
shell="$1"
data="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat >"$out/kits.json" <<'JSON'
{"motion": {"present": true, "gyroscope": false,
            "samples": [{"time": 0.0, "gravity": [0.0, 0.0, -1.0], "userAcceleration": [0.25, 0.5, 0.0]}]}}
JSON
run()
{
    SHELL_PROBE_SENSORS=1 TAVRO_DEVICE_MODEL="$model" HOME="$out" timeout -k 5 60 "$shell" --data "$data" --headless --frames 20 \
        --size 64x48 "$@" >"$out/log" 2>&1 || { echo "the shell failed"; cat "$out/log"; exit 1; }
    grep -qF "Player shut down cleanly" "$out/log" || { echo "no clean shut-down"; cat "$out/log"; exit 1; }
}
model=iPad2,5
run --device-kits "$out/kits.json" --screen-scale 2
grep -q '^ShellProbe: device orientation 3 dpi 334 vibration False$' "$out/log" \
    || { echo "not the held device or not the model's density"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -q '^ShellProbe: autorotate portrait True upside down False landscape left True landscape right True$' "$out/log" \
    || { echo "the allowed orientations are not the settings'"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -q '^ShellProbe: screen 64x48 orientation 3 ' "$out/log" || { echo "not landscape"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -q '^ShellProbe: frame [0-9]* acceleration -0.50,0.25,-1.00 samples [1-9]' "$out/log" \
    || { echo "the kit's samples did not reach the scripts"; grep '^ShellProbe' "$out/log"; exit 1; }
if grep -q 'force accelerometer registration' "$out/log"; then
    echo "the accelerometer was registered again although its samples came"; exit 1
fi

# Held upside down, which the settings do not allow: the screen shows portrait.
model=iPhone5,2
run --orientation 2 --screen-scale 2
grep -q '^ShellProbe: screen 48x64 orientation 1 ' "$out/log" || { echo "not portrait"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -q '^ShellProbe: device orientation 2 dpi 320 vibration True$' "$out/log" \
    || { echo "not held upside down, or no phone's density and vibration"; grep '^ShellProbe' "$out/log"; exit 1; }
# Without the kit no sample comes: the acceleration stays zero and the shell
# registers the accelerometer again from the first frame on.
grep -q '^ShellProbe: frame [0-9]* acceleration 0.00,0.00,0.00 samples 0$' "$out/log" \
    || { echo "samples without a kit"; grep '^ShellProbe' "$out/log"; exit 1; }
grep -q -e '-> force accelerometer registration' "$out/log" || { echo "no forced registration"; exit 1; }
echo "the settings' orientations, the held device, its model and the kit's accelerometer reached the scripts"
