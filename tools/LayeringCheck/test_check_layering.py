#!/usr/bin/env python3
"""The layering check on a small tree of its own: each case plants one include
and expects the check to fail with the rule named, or to pass."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layering.py")

TREE = {
    "Runtime/CMakeLists.txt": "tavro_library(Low AREAS Base)\n"
                              "tavro_tests(Base_tests DIR Base/Tests LINK Low)\n"
                              "tavro_library(High AREAS Top GfxDevice/opengles20 PUBLIC_LINK Low)\n",
    "Platform/GL/CMakeLists.txt": "add_library(PlatformGL STATIC PlatformGfxDevice.cpp)\n"
                                  "target_link_libraries(PlatformGL PRIVATE High)\n",
    "Runtime/Base/Base.h": "",
    "Runtime/Top/Top.h": "",
    "Runtime/GfxDevice/opengles20/Device.h": "",
    "Runtime/GfxDevice/opengl/Shared.h": "",
    "Runtime/Mono/MonoIncludes.h": "#include <mono/jit/jit.h>\n",
}

# (file, include line, rule expected or None)
CASES = [
    ("Runtime/Top/Top.cpp", '#include "Runtime/Base/Base.h"', None),
    ("Runtime/Base/Base.cpp", '#include "Runtime/Top/Top.h"', "order"),
    ("Runtime/Base/Tests/BaseTests.cpp", '#include "Runtime/Top/Top.h"', "order"),
    ("Platform/GL/PlatformGfxDevice.cpp", '#include "Runtime/Top/Top.h"', None),
    ("Runtime/Base/Base.cpp", '#include "Top.h"', None),  # not found beside it: not ours
    ("Runtime/Top/Top.cpp", '#include "Runtime/GfxDevice/opengles20/Device.h"', "backend"),
    ("Runtime/GfxDevice/opengles20/Tests/T.cpp", '#include "Runtime/GfxDevice/opengles20/Device.h"', None),
    ("Platform/GL/PlatformGfxDevice.cpp", '#include "Runtime/GfxDevice/opengles20/Device.h"', None),
    ("Runtime/Top/Top.cpp", '#include "Runtime/GfxDevice/opengl/Shared.h"', "backend"),
    ("Runtime/GfxDevice/opengles20/Device.cpp", '#include "Runtime/GfxDevice/opengl/Shared.h"', None),
    ("Runtime/GfxDevice/opengl/Tests/T.cpp", '#include "Runtime/GfxDevice/opengl/Shared.h"', None),
    ("Runtime/GfxDevice/opengl/Shared.cpp", '#include "Runtime/GfxDevice/opengles20/Device.h"', "backend"),
    ("Runtime/GfxDevice/opengl/Tests/T.cpp", '#include "Runtime/GfxDevice/opengles20/Device.h"', None),
    ("Runtime/Top/Top.cpp", '#include "Runtime/Mono/MonoIncludes.h"', "runtime-headers"),
    ("Runtime/Top/Top.cpp", "#include <mono/metadata/object.h>", "runtime-headers"),
    ("Runtime/Scripting/Backend/B.cpp", "#include <mono/metadata/object.h>", None),
    ("Runtime/Mono/Mono.cpp", '#include "Runtime/Mono/MonoIncludes.h"', None),
]


def run(files, allow=None):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**TREE, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        args = [sys.executable, CHECK, root]
        if allow is not None:
            args.append(os.path.join(root, "allow.txt"))
            with open(args[-1], "w") as f:
                f.write(allow)
        done = subprocess.run(args, capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    for path, line, rule in CASES:
        code, out = run({path: line + "\n"})
        if rule is None and code != 0:
            failures.append(f"{path} with {line}: expected a pass, got:\n{out}")
        if rule is not None and (code == 0 or f"{path}: {line}: " not in out or f"[{rule}]" not in out):
            failures.append(f"{path} with {line}: expected a failure naming the file, include and [{rule}], "
                            f"got:\n{out}")

    # A known violation passes; one that has gone fails as a stale entry.
    planted = {"Runtime/Base/Base.cpp": '#include "Runtime/Top/Top.h"\n'}
    if run(planted, "order Runtime/Base/Base.cpp Runtime/Top/Top.h\n")[0] != 0:
        failures.append("an allow-listed violation failed the check")
    code, out = run({}, "order Runtime/Base/Base.cpp Runtime/Top/Top.h\n")
    if code == 0 or "no longer found" not in out:
        failures.append(f"a stale allow-list entry passed:\n{out}")

    # A library linking one declared after it.
    code, out = run({"Runtime/CMakeLists.txt": "tavro_library(Low AREAS Base PUBLIC_LINK High)\n"
                                               "tavro_library(High AREAS Top)\n"})
    if code == 0 or "Low links High" not in out:
        failures.append(f"a link to a later library passed:\n{out}")

    # The shell's files call one way: a circle among them fails, through the
    # header or the source of either file; their tests may include anything.
    shell = {"Classes/Surface.h": "", "Classes/Surface.cpp": '#include "Classes/Surface.h"\n',
             "Classes/Window.h": '#include "Classes/Surface.h"\n',
             "Classes/Window.cpp": '#include "Classes/Window.h"\n'}
    circles = [
        ("Classes/Surface.cpp", '#include "Classes/Window.h"'),
        ("Classes/Surface.h", '#include "Window.h"'),
        ("Classes/Splash.cpp", '#include "Classes/Window.h"\n#include "Classes/Surface.h"'),
    ]
    code, out = run({**shell, "Classes/Tests/WindowTests.cpp": '#include "Classes/Window.h"\n'})
    if code != 0:
        failures.append(f"files calling one way failed:\n{out}")
    for path, line in circles:
        files = dict(shell)
        files[path] = files.get(path, "") + line + "\n"
        if path == "Classes/Splash.cpp":
            files["Classes/Window.cpp"] += '#include "Classes/Splash.h"\n'
            files["Classes/Splash.h"] = ""
        code, out = run(files)
        if code == 0 or "[cycle]" not in out or "Classes/Window" not in out:
            failures.append(f"a circle through {path} passed:\n{out}")

    for failure in failures:
        print(failure)
    print(f"{len(failures)} failed" if failures else "all cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
