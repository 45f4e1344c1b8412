#!/usr/bin/env python3
"""Checks the includes of every source against the engine's layering:

  order            a library includes one declared after it. Runtime/CMakeLists.txt
                   declares the libraries bottom-up; a library outside Runtime/
                   sits one step above the highest library it links, a test
                   folder with the highest library its program links.
  backend          a graphics back end is included from outside its folder, or
                   the GL half the back ends share from outside them.
  runtime-headers  the CLI runtime's headers are included outside the folders
                   that hold the runtime-specific code.
  cycle            files of a one-way folder include each other in a circle. A
                   file's header and source count as one; a lower file that needs
                   a higher one declares a contract the higher one fills.

Usage: check_layering.py SOURCE_ROOT [ALLOW_LIST]. The allow-list holds known
violations as lines of "rule file include"; an entry that is no longer found
fails too, so the list cannot go stale.
"""
import os
import re
import sys

SOURCE_FOLDERS = ["Runtime", "Platform", "PlatformDependent", "Classes", "tools", "bench", "fuzz"]
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inc")

BACKEND_FOLDERS = ["Runtime/GfxDevice/opengles20/", "Runtime/GfxDevice/opengles/"]
# What the GL back ends share, theirs alone; its tests run against each back end.
SHARED_BACKEND_FOLDER = "Runtime/GfxDevice/opengl/"
SHARED_BACKEND_TESTS = SHARED_BACKEND_FOLDER + "Tests/"
# Files outside a back end's folder that name it by design.
BACKEND_USERS = {
    "Platform/GL/PlatformGfxDevice.cpp",   # the platform's create function
    "bench/gfx/GfxDeviceBenchmark.cpp",    # the device's own cost, GL stopped at a table
    "bench/gles1/Gles1Benchmark.cpp",      # the one-draw baseline through the ES 1.1 GL table
}

RUNTIME_HEADER = "Runtime/Mono/MonoIncludes.h"
RUNTIME_FOLDERS = ["Runtime/Mono/", "Runtime/Scripting/Backend/"]
RUNTIME_USERS = {"bench/startup/BareStartup.cpp"}  # the bare-runtime baseline

# Folders whose files call one way (the shell's layers, from the delegate down
# to the surface). Only the files directly inside count: their tests may
# include anything.
ONE_WAY_FOLDERS = ["Classes"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def cmake_calls(path, command):
    """The argument lists of every call of command in a CMakeLists, comments removed."""
    with open(path) as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    return [call.split() for call in re.findall(command + r"\s*\(([^)]*)\)", text)]


def after(tokens, keyword, stop):
    """The tokens following keyword up to the next keyword in stop."""
    if keyword not in tokens:
        return []
    rest = tokens[tokens.index(keyword) + 1:]
    for i, token in enumerate(rest):
        if token in stop:
            return rest[:i]
    return rest


def read_layers(root):
    """Folder -> (rank, library) and problems of the declared order itself.
    Ranks compare as tuples: (Runtime library, steps above it)."""
    rank, folders, links, tests = {}, {}, {}, []
    keywords = {"AREAS", "LINK", "PUBLIC_LINK"}
    for tokens in cmake_calls(os.path.join(root, "Runtime/CMakeLists.txt"), "tavro_library"):
        rank[tokens[0]] = (len(rank), 0)
        links[tokens[0]] = after(tokens, "LINK", keywords) + after(tokens, "PUBLIC_LINK", keywords)
        for area in after(tokens, "AREAS", keywords):
            folders["Runtime/" + area] = tokens[0]
    declared = dict(rank)

    for top in SOURCE_FOLDERS:
        for dirpath, _, files in sorted(os.walk(os.path.join(root, top))):
            if "CMakeLists.txt" not in files:
                continue
            cmake = os.path.join(dirpath, "CMakeLists.txt")
            folder = os.path.relpath(dirpath, root)
            for tokens in cmake_calls(cmake, "add_library"):
                folders[folder] = tokens[0]
                links.setdefault(tokens[0], [])
            for tokens in cmake_calls(cmake, "target_link_libraries"):
                links.setdefault(tokens[0], []).extend(tokens[1:])
            for tokens in cmake_calls(cmake, "tavro_tests"):
                tests.append((os.path.normpath(os.path.join(folder, after(tokens, "DIR", {"LINK"})[0])),
                              after(tokens, "LINK", {"DIR"})))

    problems = [f"Runtime/CMakeLists.txt: {name} links {link}, which is declared after it [order]"
                for name in declared for link in links[name]
                if link in declared and declared[link] > declared[name]]

    # A library outside Runtime/ sits one step above the highest library it
    # links; repeated until settled, since one may link another found later.
    outside = [name for name in links if name not in declared]
    for _ in outside:
        for name in outside:
            highest = max((rank[l] for l in links[name] if l in rank), default=(-1, 0))
            rank[name] = (highest[0], highest[1] + 1)

    layers = {folder: (rank[name], name) for folder, name in folders.items()}
    for folder, linked in tests:
        highest = max(((rank[l], l) for l in linked if l in rank), default=((-1, 0), "nothing"))
        layers[folder] = (highest[0], highest[1] + " tests")
    return layers, problems


def layer_of(path, layers):
    """The layer of the file's own folder: a library's sources are the files
    directly inside its area folders, so a subfolder (a test host, say) is not
    part of it."""
    return layers.get(os.path.dirname(path))


def check_file(path, text, layers, root):
    """(rule, include as written, why) for each wrong include of one source."""
    runtime_why = "includes the CLI runtime's headers outside " + " and ".join(RUNTIME_FOLDERS)
    for bracket, include in INCLUDE.findall(text):
        if bracket == "<":
            if include.startswith("mono/") and not runtime_user(path):
                yield "runtime-headers", f"<{include}>", runtime_why
            continue
        written = f'"{include}"'
        # As the compiler looks: beside the including file, then from the root.
        target = resolve_include(path, include, root)
        if target is None:
            continue  # not one of ours
        if target == RUNTIME_HEADER and not runtime_user(path):
            yield "runtime-headers", written, runtime_why
        for backend in BACKEND_FOLDERS:
            if (target.startswith(backend) and not path.startswith(backend) and path not in BACKEND_USERS and
                    not path.startswith(SHARED_BACKEND_TESTS)):
                yield "backend", written, f"includes the back end {backend} from outside its folder"
        if (target.startswith(SHARED_BACKEND_FOLDER) and path not in BACKEND_USERS and
                not any(path.startswith(folder) for folder in BACKEND_FOLDERS + [SHARED_BACKEND_FOLDER])):
            yield "backend", written, f"includes {SHARED_BACKEND_FOLDER}, the back ends' shared half, from outside them"
        mine, theirs = layer_of(path, layers), layer_of(target, layers)
        if mine and theirs and theirs[0] > mine[0]:
            yield "order", written, f"{mine[1]} reaches into {theirs[1]}, which is declared after it"


def resolve_include(path, include, root):
    """The file an include names as the compiler finds it, or None when it is
    not one of ours."""
    target = os.path.normpath(os.path.join(os.path.dirname(path), include))
    if os.path.exists(os.path.join(root, target)):
        return target
    return include if os.path.exists(os.path.join(root, include)) else None


def include_circles(root):
    """Failure lines for every circle of files in the one-way folders: each
    strongly connected group of files (header and source as one) that include
    each other, with one circle through it."""
    failures = []
    for folder in ONE_WAY_FOLDERS:
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        uses = {}
        for name in sorted(os.listdir(directory)):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            unit = os.path.splitext(path)[0]
            with open(os.path.join(root, path), errors="replace") as f:
                text = f.read()
            targets = uses.setdefault(unit, set())
            for bracket, include in INCLUDE.findall(text):
                target = resolve_include(path, include, root) if bracket == '"' else None
                if target is not None and os.path.dirname(target) == folder:
                    used = os.path.splitext(target)[0]
                    if used != unit:
                        targets.add(used)
        for group in strongly_connected(uses):
            circle = circle_through(group, uses)
            failures.append(f"{', '.join(sorted(group))}: files include each other in a circle "
                            f"({' -> '.join(circle)}) [cycle]")
    return failures


def strongly_connected(graph):
    """The groups of more than one node that reach each other (Tarjan's
    algorithm, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = len(index)
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(group)
    return groups


def circle_through(group, graph):
    """One circle inside a group, from its first member back to it."""
    members = set(group)
    first = min(group)
    paths = {first: [first]}
    queue = [first]
    while queue:
        node = queue.pop(0)
        for successor in sorted(graph.get(node, ())):
            if successor == first:
                return paths[node] + [first]
            if successor in members and successor not in paths:
                paths[successor] = paths[node] + [successor]
                queue.append(successor)
    return [first]


def runtime_user(path):
    return path in RUNTIME_USERS or any(path.startswith(folder) for folder in RUNTIME_FOLDERS)


def read_allow_list(path):
    if not path:
        return set()
    with open(path) as f:
        return {tuple(line.split("#", 1)[0].split()) for line in f if line.split("#", 1)[0].strip()}


def main():
    root = os.path.abspath(sys.argv[1])
    allowed = read_allow_list(sys.argv[2] if len(sys.argv) > 2 else None)
    layers, failures = read_layers(root)
    seen = set()
    for folder in SOURCE_FOLDERS:
        for dirpath, _, files in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                with open(os.path.join(root, path), errors="replace") as f:
                    text = f.read()
                for rule, include, why in check_file(path, text, layers, root):
                    entry = (rule, path, include.strip('<>"'))
                    if entry in allowed:
                        seen.add(entry)
                    else:
                        failures.append(f"{path}: #include {include}: {why} [{rule}]")
    failures.extend(include_circles(root))
    for entry in sorted(allowed - seen):
        failures.append(f"allow-list entry no longer found, remove it: {' '.join(entry)}")
    for failure in failures:
        print(failure)
    print(f"{len(failures)} layering violation(s)" if failures else "layering holds")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
