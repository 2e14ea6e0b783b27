#!/usr/bin/env python3
"""Keeps each element kind in one place.

Outside a kind's own files, its builder in the panel reader and the kind
table (elements/elementkinds.cpp), no library source decides by an object's
kind class: the code that needs the class lives in the kind's files, behind
ActiveElement or the kind table. Caught, in every library source:
- casts to a kind's class: qobject_cast, dynamic_cast, static_cast,
  reinterpret_cast, const_cast and any other template cast (cachedDynamicCast),
  to a pointer, a const pointer ("Knob const *") or a reference, also when
  split over lines; C-style casts ("(Knob *)object");
- aliases of a kind's class (using K = Knob; typedef Knob K;), which would
  hide the class from the rest of this check;
- comparisons of meta-objects or class names with a kind: Knob::staticMetaObject,
  className() compared with anything, a kind's class name or the type name it
  gives as its typeinfo in a string compared (== "TimerLabel", == "EditBox");
- inherits("Knob") for a kind's class or a base class declared in elements/;
- QMetaObject::invokeMethod by a method's name (a string) rather than by a
  member-function pointer or functor, which asks an object by name what it is.

The kinds are the classes the kind table names that elements/ declares; a
kind's own files are the header declaring it and the .cpp of the same name;
its builder is the panel reader file defining the read function that the
reader's dispatch table calls for one of the kind's element names.

EXCEPTIONS names the casts that stay, each with its reason. STILL_TO_MOVE
holds the files whose kind code has not moved yet, with their number of
casts: a file may only go down, and its count here goes down with it.

Usage: check_kind_casts.py [--bare] <source-dir>
--bare checks a tree of its own (the checker's fixture): without the lists
below and with any number of kinds.
Prints every offending cast, or "kind casts hold".
"""
import os
import re
import sys

LIBRARY_DIRS = ["platform", "resources", "symscan", "core", "targetlink", "elements", "lockgraph", "panel",
                "panelreader", "paneleditor", "svdgenerator", "script", "python", "app"]

# (file, class): the reason the cast is the clearest code there.
EXCEPTIONS = {
    ("elements/treewidgetitem.cpp", "TreeWidget"):
        "a tree branch reaches the tree that holds it; the two classes are one container",
    ("platform/xmlfilekind.cpp", "Table"):
        "a table file's records are <Table> elements: the file format's tag, read before any panel",
}

# file: casts not yet moved into the kinds' files.
STILL_TO_MOVE = {
}

# A template cast: the named casts and any function template named "...cast"
# (cachedDynamicCast), to the class, its pointer, const pointer or reference.
CAST = re.compile(r"\b(\w*_cast|\w*[cC]ast)\s*<\s*(?:const\s+|volatile\s+)*(?:::)?([A-Za-z_]\w*)"
                  r"\s*(?:const\s*)?[*&]*\s*(?:const\s*)?>")
# A C-style cast: "(Kind *)" or "(const Kind *)" before what is cast (not a
# declaration's parameter list, which ends in ";", "{", "const", "override"...).
C_CAST = re.compile(r"\(\s*(?:const\s+)?([A-Za-z_]\w*)\s*(?:const\s*)?[*&]+\s*(?:const\s*)?\)\s*"
                    r"(?!(?:const|override|final|noexcept|volatile|->)\b|->)[\w(*&]")
ALIAS = re.compile(r"\busing\s+\w+\s*=\s*(?:const\s+)?(?:::)?([A-Za-z_]\w*)\b|"
                   r"\btypedef\s+(?:const\s+)?(?:::)?([A-Za-z_]\w*)\b")
META = re.compile(r"\b([A-Za-z_]\w*)\s*::\s*staticMetaObject\b")
CLASS_NAME = re.compile(r"\bclassName\s*\(\s*\)")
COMPARISON = re.compile(r"==|!=|\b(?:q?strcmp|qstricmp|strncmp|compare|startsWith|endsWith)\s*\(")
INHERITS = re.compile(r"\binherits\s*\(\s*(?:\"(\w+)\"|(?!\s*\)))")
INVOKE_BY_NAME = re.compile(r"\binvokeMethod\s*\(\s*[^,;]*,\s*\"")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def code_lines(text, keep_literals=False):
    """The lines of a C++ source with comments removed and literals blanked
    (a cast written in a string is none), or kept when keep_literals."""
    out = []
    inblock = False
    for line in text.split("\n"):
        result = []
        i = 0
        quote = None
        while i < len(line):
            c, c2 = line[i], line[i:i + 2]
            if inblock:
                if c2 == "*/":
                    inblock = False
                    i += 2
                else:
                    i += 1
                continue
            if quote:
                if c == "\\":
                    result.append(line[i:i + 2] if keep_literals else "  ")
                    i += 2
                    continue
                if c == quote:
                    quote = None
                    result.append(c)
                else:
                    result.append(c if keep_literals else " ")
                i += 1
                continue
            if c2 == "//":
                break
            if c2 == "/*":
                inblock = True
                i += 2
                continue
            if c in "\"'":
                quote = c
            result.append(c)
            i += 1
        out.append("".join(result))
    return out


def code_text(text, keep_literals=False):
    """The source with comments removed (lines kept); literals blanked unless kept."""
    return "\n".join(code_lines(text, keep_literals))


def kinds_and_files(root):
    """class -> set of files (relative to root) allowed to cast to it."""
    table = read(os.path.join(root, "elements/elementkinds.cpp"))
    # Rows: kind("Class", {"xml", ...}, ...), box("Class", "written", ...), x.className = "Class".
    rows = {}
    for m in re.finditer(r'\bkind\(\s*"([A-Za-z_]\w*)"\s*,\s*\{([^}]*)\}', table):
        rows[m.group(1)] = re.findall(r'"([^"]+)"', m.group(2))
    for m in re.finditer(r'\bbox\(\s*"([A-Za-z_]\w*)"\s*,\s*"([^"]+)"', table):
        rows[m.group(1)] = [m.group(2)]
    for m in re.finditer(r'(\w+)\.className\s*=\s*"([A-Za-z_]\w*)"\s*;', table):
        xml = re.search(m.group(1) + r'\.xmlNames\s*=\s*QStringList\{([^}]*)\}', table)
        rows[m.group(2)] = re.findall(r'"([^"]+)"', xml.group(1)) if xml else []

    declared = {}
    elements = os.path.join(root, "elements")
    for name in sorted(os.listdir(elements)):
        if not name.endswith(".h"):
            continue
        for m in re.finditer(r"^class\s+([A-Za-z_]\w*)\s*(?:final\s*)?:", read(os.path.join(elements, name)), re.M):
            declared[m.group(1)] = "elements/" + name

    # The reader's builders: element name -> read function -> file defining it.
    # The table is the element dispatcher's (PanelElementDispatcher); its rows
    # call the reader of the element's family: r.buttons.readButton(...).
    dispatch_file = "panelreader/panelelementdispatcher.cpp"
    if not os.path.exists(os.path.join(root, dispatch_file)):
        dispatch_file = "panelreader/panelxmlreader_dispatch.cpp"
    dispatch = read(os.path.join(root, dispatch_file))
    builds = {}
    for m in re.finditer(r'\{\s*"([a-z]+)"\s*,\s*(?:true|false)\s*,\s*\[[^\]]*\]\s*\([^)]*\)\s*\{\s*r\.(?:\w+\.)?(\w+)\(', dispatch):
        builds.setdefault(m.group(1), m.group(2))
    # A box container's name passes its BoxKind to readBoxContainer.
    definers = {}
    handed_on = {}
    reader = os.path.join(root, "panelreader")
    for name in sorted(os.listdir(reader)):
        if name.startswith("panel") and name.endswith(".cpp"):
            for m in re.finditer(r"\b(Panel\w*(?:Reader|Dispatcher))::(\w+)\s*\(", read(os.path.join(reader, name))):
                # PanelXmlReader's steps of the same names hand on to the readers that build.
                found = handed_on if m.group(1) == "PanelXmlReader" else definers
                found.setdefault(m.group(2), "panelreader/" + name)
    for function, path in handed_on.items():
        definers.setdefault(function, path)

    allowed = {}
    for cls, xml_names in rows.items():
        header = declared.get(cls)
        if not header:
            continue  # a Qt class (QRadioButton, QwtDial): not ours to keep in one place
        # The kind's files: its header, the .cpp of that name and those that
        # continue it without a header of their own (tablefile.cpp, tablerun.cpp).
        stem = header[:-2]
        files = {header, stem + ".cpp", "elements/elementkinds.cpp"}
        for name in os.listdir(os.path.join(root, "elements")):
            path = "elements/" + name
            if name.endswith(".cpp") and path.startswith(stem) and not os.path.exists(
                    os.path.join(root, path[:-4] + ".h")):
                files.add(path)
        for xml in xml_names:
            function = builds.get(xml)
            if function and function in definers:
                files.add(definers[function])
        allowed[cls] = files
    return allowed


def declared_classes(root):
    """The classes elements/ declares (kinds and their bases)."""
    names = set()
    elements = os.path.join(root, "elements")
    for name in sorted(os.listdir(elements)):
        if name.endswith(".h"):
            names.update(re.findall(r"^class\s+([A-Za-z_]\w*)\b", read(os.path.join(elements, name)), re.M))
    return names


TYPE_INFO = re.compile(r'KeywordTypeInfo\b[^;{}]{0,120}?QStringLiteral\(\s*"(\w+)"\s*\)', re.S)


def type_info_names(root):
    """The type names the kinds give as their "typeinfo" (EditBox, RegView),
    each with the file that gives it."""
    names = {}
    elements = os.path.join(root, "elements")
    for name in sorted(os.listdir(elements)):
        if name.endswith(".cpp"):
            for m in TYPE_INFO.finditer(read(os.path.join(elements, name))):
                names.setdefault(m.group(1), set()).add("elements/" + name)
    return names


def kind_decisions(text, allowed, bases, type_names=None):
    """(line, form, class) of every decision by a kind's class in a source text.
    The class is "" for the forms that name no class (invokeMethod by name,
    className() compared)."""
    code = code_text(text)
    literal = code_text(text, keep_literals=True)
    found = []

    def line_of(offset):
        return code.count("\n", 0, offset) + 1

    for m in CAST.finditer(code):
        if m.group(2) in allowed:
            found.append((line_of(m.start()), m.group(1), m.group(2)))
    for m in C_CAST.finditer(code):
        if m.group(1) in allowed:
            found.append((line_of(m.start()), "C-style cast", m.group(1)))
    for m in ALIAS.finditer(code):
        cls = m.group(1) or m.group(2)
        if cls in allowed:
            found.append((line_of(m.start()), "alias", cls))
    for m in META.finditer(code):
        if m.group(1) in allowed:
            found.append((line_of(m.start()), "staticMetaObject", m.group(1)))
    for m in INVOKE_BY_NAME.finditer(literal):
        found.append((line_of(m.start()), "invokeMethod by name", ""))
    for m in INHERITS.finditer(literal):
        # A literal names the class: a Qt class of no kind is fine. Any other
        # argument is a class name held in data (a table of rules by class).
        if m.group(1) is None:
            found.append((line_of(m.start()), "inherits() by a class name held in data", ""))
        elif m.group(1) in allowed or m.group(1) in bases:
            found.append((line_of(m.start()), "inherits()", m.group(1)))
    # Comparisons: a line (or a statement split over lines: the line and the
    # next) that compares, with className() or a kind's class name in a string.
    code_lines_ = code.split("\n")
    literal_lines = literal.split("\n")
    for index, line in enumerate(code_lines_):
        joined = line + " " + (code_lines_[index + 1] if index + 1 < len(code_lines_) else "")
        if not COMPARISON.search(joined) and not COMPARISON.search(line):
            continue
        if CLASS_NAME.search(line):
            found.append((index + 1, "className() compared", ""))
            continue
        texts = STRING.findall(literal_lines[index])
        names = [t for t in texts if t in allowed]
        if names and COMPARISON.search(line):
            found.append((index + 1, "class name compared", names[0]))
            continue
        names = [t for t in texts if type_names and t in type_names]
        if names and COMPARISON.search(line):
            found.append((index + 1, "type name compared", names[0]))
    return found


def library_sources(root):
    for top in LIBRARY_DIRS:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for directory, subdirs, files in os.walk(base):
            subdirs[:] = sorted(d for d in subdirs if not d.startswith("build")
                                and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def main():
    args = sys.argv[1:]
    bare = "--bare" in args
    args = [a for a in args if a != "--bare"]
    if len(args) != 1:
        print("usage: check_kind_casts.py [--bare] <source-dir>", file=sys.stderr)
        return 2
    root = args[0]
    exceptions = {} if bare else EXCEPTIONS
    still_to_move = {} if bare else STILL_TO_MOVE
    allowed = kinds_and_files(root)
    # The real table has dozens of rows: a handful means its form changed
    # and this reading of it no longer sees the kinds.
    if len(allowed) < (1 if bare else 20):
        print("kind table not understood: found %d kinds" % len(allowed))
        return 1

    faults = []
    counts = {}
    used_exceptions = set()
    bases = declared_classes(root)
    type_names = type_info_names(root)
    for path in library_sources(root):
        for number, form, cls in kind_decisions(read(os.path.join(root, path)), allowed, bases, type_names):
            if cls in allowed and path in allowed[cls]:
                continue
            if form == "type name compared" and (path in type_names[cls] or path == "elements/elementkinds.cpp"):
                continue
            if (path, cls) in exceptions:
                used_exceptions.add((path, cls))
                continue
            if path in still_to_move:
                counts[path] = counts.get(path, 0) + 1
                continue
            faults.append("  %s:%d: %s" % (path, number, "%s to %s" % (form, cls) if cls else form))

    for path, limit in sorted(still_to_move.items()):
        count = counts.get(path, 0)
        if count > limit:
            faults.append("  %s: %d casts to element kinds, more than the %d still to move" % (path, count, limit))
        elif count == 0:
            faults.append("  %s: no casts to element kinds left: remove it from STILL_TO_MOVE" % path)
        elif count < limit:
            faults.append("  %s: %d casts to element kinds left: lower its count in STILL_TO_MOVE from %d"
                          % (path, count, limit))
    for path, cls in sorted(set(exceptions) - used_exceptions):
        faults.append("  exception %s / %s matches no cast any more: remove it" % (path, cls))

    if faults:
        print("Casts to concrete element classes outside their kind's files:\n")
        print("\n".join(faults))
        print("\n%d fault(s). Move the code into the kind's files (ActiveElement, the kind table) "
              "or name the exception with its reason." % len(faults))
        return 1
    print("kind casts hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
