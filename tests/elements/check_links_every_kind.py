#!/usr/bin/env python3
"""Every kind registers itself from its own file in qm_elements, and some of
those files (the dial's and thermometer's) are referred to by nothing else: a
program sees every kind only when it links the whole library. Checks that each
program given defines every function the library defines."""
import subprocess
import sys


def defined_functions(path, types):
    out = subprocess.run(["nm", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in types:
            names.add(parts[2])
    return names


def main():
    if len(sys.argv) < 3:
        print("usage: check_links_every_kind.py <libqm_elements.a> <program>...", file=sys.stderr)
        return 2
    # The library's own functions; a program may hold them as local ones.
    library = defined_functions(sys.argv[1], "T")
    if not library:
        print("no functions found in %s" % sys.argv[1])
        return 1
    faults = 0
    for program in sys.argv[2:]:
        missing = library - defined_functions(program, "Tt")
        if missing:
            faults += 1
            print("%s leaves out %d functions of the element library, e.g. %s"
                  % (program, len(missing), sorted(missing)[0]))
    if faults:
        return 1
    print("every program links every kind")
    return 0


if __name__ == "__main__":
    sys.exit(main())
