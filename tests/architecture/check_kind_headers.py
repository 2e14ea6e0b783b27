#!/usr/bin/env python3
"""Keeps each element kind's class private to the element library.

Other libraries see the capability interfaces (core/elementcapabilities.h,
elements/widgetcapabilities.h), ActiveElement, Container and the kind
registry (elements/elementkinds.h, elements/elementeditorkinds.h), never a
kind's own class. What a kind is comes from its registration in elements/
(kind.className = "Knob", as check_kind_casts.py reads the rows). Over every
C++ source of the tree outside elements/ and tests/:

1. Headers. A kind's header (the header of elements/ that declares a
   registered class, and any header of elements/ that includes one) is
   included, with quotes or angle brackets and by any path, only from
   elements/, the tests and the kinds' builders: the panel reader files
   whose read functions the reader's dispatch table calls for a kind's
   panel XML names. Without the header a kind's class cannot be used in a
   cast, a macro alias, a call of its own accessors or a type compared: the
   compiler refuses them, so these forms need no rule of their own here.
2. Literals. Outside elements/, the builders and the tests no string
   literal names a kind: a registered class name as a word of it
   ("CheckBox", "CheckBox|ComboBox", "\\bKnob\\b"), the mangled form of a
   typeid name ("8CheckBox", "P5Table"), a kind's header ("checkbox.h",
   a computed #include), or a slot, signal, invokable method or property
   that kinds' classes declare and nothing else in the tree does (a probe
   "sendLocks(bool)", invokeMethod by a name held in a variable).
   Adjacent literals are read as one ("Check" "Box"). ALLOWED_LITERALS
   names the literals that stay, each with its reason.
3. Names. Outside those places no #define names a kind's class in its
   replacement (#define KIND CheckBox); QMetaObject::invokeMethod is given
   a lambda or a member-function pointer, never a method's name, whether
   written out or held in a variable; and the numbers that stand for a
   kind (a row's type code or factory slot: KIND_NUMBERS) are read only in
   elements/: no code elsewhere compares an element's type code.

Usage: check_kind_headers.py [--bare] <source-dir>
--bare checks a tree of its own (the checker's fixture): without the
allowed literals below and with any number of kinds.
Prints every fault, or "kind headers hold".
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the source tree stays as it is
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kind_casts as kindcasts  # noqa: E402

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".cc", ".cxx", ".hxx", ".inl")

# Folders outside elements/ whose sources may use a kind's class as its
# tests do, with the reason.
ALLOWED_FOLDERS = {
    "tests": "the tests build and inspect the kinds themselves",
    "bench": "the benchmarks time a kind's own code (a plot's feed, a table's load, a register view), "
             "as its tests do",
}

# (file, literal): why the literal names a kind's class or member there
# without deciding by the kind.
ALLOWED_LITERALS = {
    ("panelreader/panelattributereader.cpp", ".Text"):
        'a register label\'s "$NAME.Text": the description text of an SVD field, no element',
    ("panelreader/parametermapreader.cpp", "Text"):
        "an attribute name of the parameter map's records (Nr, ID, VarName, Text, Unit)",
    ("paneleditor/elementdialogs.cpp", "Text"):
        "a column title of the combo items table (Text, Value, Override, Hide)",
    ("app/addscriptcommanddialog.cpp", "Text"):
        "the object name ending of the dialog's own line edits, no element",
    ("platform/xmlfilekind.cpp", "Table"):
        "a table file's records are <Table> elements: the file format's tag, read before any panel",
    ("platform/writeguard.cpp", "not a table file (root element qlmpxml, one Table entry and nothing else)"):
        "the refusal names the table file's <Table> entries",
    ("panelreader/panelattributereader.cpp", "Image file not found in UI element"):
        "the reader's warning on a picture file that is missing, as users know it",
    ("panelreader/panelbindingreader.cpp", "Duplicate define PushButton"):
        "the reader's warning names the registry of push buttons the define is in, as users know it",
    ("panelreader/panelbindingreader.cpp", "Duplicate define Image"):
        "the reader's warning names the registry of pictures the define is in, as users know it",
}

# The fields of the kind rows that hold a number standing for a kind.
KIND_NUMBERS = {
    "typeCode": "the panel editor's type code of a kind (elementeditorkinds.h)",
    "factorySlot": "a kind's place among the Container factories (elementkinds.h)",
}

# Members of the Qt classes kinds derive from, which kinds declare again as
# slots or signals of their own: a literal naming them asks no kind of ours.
QT_MEMBERS = {"valueChanged", "setValue", "clicked", "toggled", "pressed", "released", "setText", "clear",
              "setEnabled", "setChecked", "setCurrentIndex", "currentIndexChanged", "textChanged", "update",
              "show", "hide", "setVisible", "timeout", "stateChanged", "editingFinished", "returnPressed"}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+\w+(?:\([^)]*\))?(.*)$', re.M)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
INVOKE = re.compile(r"\binvokeMethod\s*\(")
NUMBER_FIELD = re.compile(r"(?:\.|->)\s*(%s)\b" % "|".join(KIND_NUMBERS))


def source_files(root):
    """Every C++ source of the tree, build folders and hidden ones left out."""
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = sorted(d for d in subdirs if not d.startswith((".", "build"))
                            and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


# ---------------------------------------------------------------------------
# Reading a source: its literals, its code without comments and literals.

def scan(text):
    """(literals, code) of a C++ source: each literal as (line, text) with
    its escapes decoded and adjacent literals joined; the code with comments
    and literals blanked (lines kept). #include lines give no literals."""
    literals = []
    code = []
    i = 0
    n = len(text)
    line = 1
    joinable = False  # only blanks since the last literal: the next one joins it
    while i < n:
        c = text[i]
        if c in " \t\r\n":
            line += c == "\n"
            code.append(c)
            i += 1
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            newlines = text.count("\n", i, end)
            line += newlines
            code.append(" " + "\n" * newlines)
            i = end
            continue
        if c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip() == "":
            m = INCLUDE.match(text, i)
            if m:
                code.append(text[i:m.end()])
                i = m.end()
                joinable = False
                continue
        if c == '"':
            start_line = line
            prefix = re.search(r"(?<![A-Za-z0-9_])(?:u8|u|U|L)?R$", text[max(0, i - 4):i])
            if prefix:
                open_paren = text.find("(", i)
                delimiter = text[i + 1:open_paren]
                close = text.find(")" + delimiter + '"', open_paren)
                close = n if close < 0 else close
                value = text[open_paren + 1:close]
                end = min(n, close + len(delimiter) + 2)
            else:
                j = i + 1
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                value = decode(text[i + 1:j])
                end = j + 1
            newlines = text.count("\n", i, end)
            line += newlines
            if joinable:
                literals[-1] = (literals[-1][0], literals[-1][1] + value)
            else:
                literals.append((start_line, value))
            code.append("  " + "\n" * newlines)
            joinable = True
            i = end
            continue
        joinable = False
        if c == "'":
            prev = text[i - 1] if i else ""
            if prev.isalnum() and text[i + 1:i + 2].isalnum() and prev not in "uUL8":
                code.append(c)  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            code.append(" " * (j + 1 - i))
            i = j + 1
            continue
        code.append(c)
        i += 1
    return literals, "".join(code)


ESCAPES = {"n": " ", "t": " ", "r": " ", "f": " ", "v": " ", "a": " ", "b": " ", "0": " ",
           "\\": "\\", '"': '"', "'": "'", "?": "?"}


def decode(raw):
    """The text of a literal's source with its C escapes decoded."""
    out = []
    i = 0
    while i < len(raw):
        if raw[i] != "\\" or i + 1 == len(raw):
            out.append(raw[i])
            i += 1
            continue
        e = raw[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", raw[i + 2:])
            out.append(chr(int(m.group(0), 16)) if m else "x")
            i += 2 + (len(m.group(0)) if m else 0)
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", raw[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(ESCAPES.get(e, e))
            i += 2
    return "".join(out)


def words_of(literal):
    """The words a literal's text is made of, a regular expression's escapes
    (\\b, \\w, \\d, \\s) taken as separators."""
    text = re.sub(r"\\[bBdDwWsSAzZ]", "  ", literal).replace("\\", " ")
    return [(m.group(0), m.start()) for m in re.finditer(r"(?<![A-Za-z0-9_])[A-Za-z_][A-Za-z0-9_]*", text)], text


def mangled_names(text, classes):
    """The classes a literal names in the mangled form of a typeid name: the
    length of the name in digits, then the name (8CheckBox, P5Table)."""
    found = []
    for m in re.finditer(r"(?<![0-9])([1-9][0-9]*)", text):
        name = text[m.end():m.end() + int(m.group(1))]
        following = text[m.end() + len(name):m.end() + len(name) + 1]
        # A mangled name goes on with a nested name, an E or nothing; a
        # lower-case letter makes it a longer word ("5Gauges").
        if len(name) == int(m.group(1)) and name in classes and not following.islower():
            found.append(name)
    return found


def invoked_method(code, start):
    """The second argument of the call whose arguments begin at start (the
    method invokeMethod calls), stripped; None when there is none."""
    depth = 0
    arguments = [""]
    for c in code[start:start + 2000]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c == "," and depth == 0:
            arguments.append("")
            continue
        elif c == ";":
            break
        arguments[-1] += c
    return arguments[1].strip() if len(arguments) > 1 else None


# ---------------------------------------------------------------------------
# What the tree says of its kinds.

CLASS_HEAD = re.compile(r"^\s*(?:class|struct)\s+(?:\w+\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
ACCESS = re.compile(r"^\s*(public|protected|private|signals|Q_SIGNALS)\s*(slots|Q_SLOTS)?\s*:", re.M)
DECLARED_FUNCTION = re.compile(r"([A-Za-z_]\w*)\s*\(")
PROPERTY = re.compile(r"\bQ_PROPERTY\s*\(\s*[\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s+(?:READ|WRITE|MEMBER|NOTIFY)\b")


def class_bodies(code):
    """(name, body, start, end) of each class or struct a source declares."""
    for m in CLASS_HEAD.finditer(code):
        depth = 0
        for i in range(m.end() - 1, len(code)):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    yield m.group(1), code[m.end():i], m.start(), i
                    break


def own_members(body):
    """The slots, signals, invokable methods and properties a class body
    declares itself (nested classes left out)."""
    names = set(PROPERTY.findall(body))
    section = None
    depth = 0
    for raw in body.split("\n"):
        if depth == 0:
            access = ACCESS.match(raw)
            if access:
                section = "meta" if access.group(1) in ("signals", "Q_SIGNALS") or access.group(2) else None
                raw = raw[access.end():]
            if section == "meta" or "Q_INVOKABLE" in raw:
                m = DECLARED_FUNCTION.search(raw.replace("Q_INVOKABLE", ""))
                if m and m.group(1) not in ("Q_UNUSED", "operator"):
                    names.add(m.group(1))
        depth += raw.count("{") - raw.count("}")
    return names


class KindPrivacy:
    def __init__(self, root):
        self.root = root
        self.kinds = kindcasts.Kinds(root)
        # The registered classes: those elements/ declares, and the Qt classes
        # a row names as they stand (QRadioButton).
        self.classes = set(self.kinds.rows)
        headers = {self.kinds.declared[c] for c in self.classes if c in self.kinds.declared}
        # A header of elements/ that includes a kind's header shows the kind too.
        self.kind_headers = {h: h for h in headers}
        changed = True
        while changed:
            changed = False
            for name in kindcasts.sources_of(root, "elements", (".h", ".hpp")):
                path = "elements/" + name
                if path in self.kind_headers:
                    continue
                for _, included in INCLUDE.findall(kindcasts.read(os.path.join(root, path))):
                    shown = self.header_named(included)
                    if shown:
                        self.kind_headers[path] = self.kind_headers[shown]
                        changed = True
                        break
        # The kinds' builders: the reader files building a kind's XML names.
        self.builders = set()
        for xml_names in self.kinds.rows.values():
            self.builders |= self.kinds.builder_files_of(xml_names)
        self.members = self.kind_members()

    def header_named(self, included):
        """The kind header an #include names (by its file name), or None."""
        base = "elements/" + included.replace("\\", "/").rsplit("/", 1)[-1]
        return base if base in self.kind_headers else None

    def kind_members(self):
        """name -> kinds: the slots, signals, invokable methods and properties
        kinds' classes declare that no other class of the tree declares or
        calls in a header, and that are no Qt class's members."""
        members = {}
        other = set()
        for path in source_files(self.root):
            if not path.endswith((".h", ".hpp")) or path.split("/")[0] in ALLOWED_FOLDERS:
                continue
            code = kindcasts.code_text(kindcasts.read(os.path.join(self.root, path)))
            rest = code
            for name, body, start, end in class_bodies(code):
                if name in self.classes and path.startswith("elements/"):
                    for member in own_members(body):
                        members.setdefault(member, set()).add(name)
                    rest = rest[:start] + " " * (end - start) + rest[end:]
            other.update(DECLARED_FUNCTION.findall(rest))
        return {name: kinds for name, kinds in members.items() if name not in other and name not in QT_MEMBERS}

    def exempt(self, path):
        top = path.split("/")[0]
        return top == "elements" or top in ALLOWED_FOLDERS or path in self.builders

    def faults(self, path, allowed_literals, used):
        text = kindcasts.read(os.path.join(self.root, path))
        literals, code = scan(text)
        found = []
        for m in INCLUDE.finditer(code):
            header = self.header_named(m.group(2))
            if header and not self.exempt(path):
                line = code.count("\n", 0, m.start()) + 1
                via = self.kind_headers[header]
                found.append((line, 'includes the kind header "%s"%s' % (
                    m.group(2), "" if via == header else " (it includes %s)" % via)))
        if self.exempt(path):
            return found
        for line, literal in literals:
            names = self.literal_names(literal)
            if names and (path, literal) in allowed_literals:
                used.add((path, literal))
                continue
            for _, what in names:
                found.append((line, 'literal "%s" %s' % (shorten(literal), what)))
        for m in DEFINE.finditer(code):
            named = sorted({w for w in WORD.findall(m.group(1)) if w in self.classes})
            if named:
                found.append((code.count("\n", 0, m.start()) + 1, "a macro names the kind class %s" % named[0]))
        for m in INVOKE.finditer(code):
            method = invoked_method(code, m.end())
            if method is not None and not method.startswith(("[", "&")):
                found.append((code.count("\n", 0, m.start()) + 1,
                              "invokeMethod by a method named in data, not by a lambda or member pointer"))
        for m in NUMBER_FIELD.finditer(code):
            found.append((code.count("\n", 0, m.start()) + 1,
                          "reads %s, %s" % (m.group(1), KIND_NUMBERS[m.group(1)])))
        return sorted(set(found))

    def literal_names(self, literal):
        """(word, what) for each thing of a kind a literal names."""
        words, text = words_of(literal)
        names = []
        for word, _ in words:
            if word in self.classes:
                names.append((word, "names the kind class %s" % word))
            elif word in self.members:
                names.append((word, "names %s, a member of %s only" % (word, ", ".join(sorted(self.members[word])))))
        for name in mangled_names(text, self.classes):
            names.append((name, "names the kind class %s by its typeid name" % name))
        base = literal.replace("\\", "/").rsplit("/", 1)[-1]
        if base.endswith((".h", ".hpp")) and self.header_named(base):
            names.append((base, "names the kind header %s" % base))
        unique = []
        for name in names:
            if name not in unique:
                unique.append(name)
        return unique


def shorten(literal):
    literal = literal.replace("\n", "\\n")
    return literal if len(literal) <= 60 else literal[:57] + "..."


def main():
    args = sys.argv[1:]
    bare = "--bare" in args
    args = [a for a in args if a != "--bare"]
    if len(args) != 1:
        print("usage: check_kind_headers.py [--bare] <source-dir>", file=sys.stderr)
        return 2
    root = args[0]
    allowed_literals = {} if bare else ALLOWED_LITERALS
    privacy = KindPrivacy(root)
    if len(privacy.classes) < (1 if bare else 20) or not privacy.builders:
        print("kind registrations not understood: found %d kinds, %d builders"
              % (len(privacy.classes), len(privacy.builders)))
        return 1

    faults = []
    used = set()
    for path in source_files(root):
        for line, message in privacy.faults(path, allowed_literals, used):
            faults.append("  %s:%d: %s" % (path, line, message))
    for path, literal in sorted(set(allowed_literals) - used):
        faults.append('  allowed literal %s / "%s" matches no literal any more: remove it' % (path, literal))

    if faults:
        print("A kind's class outside the element library and its builders:\n")
        print("\n".join(faults))
        print("\n%d fault(s). Ask a capability interface or the kind's row, or move the code into the "
              "kind's files (elements/); name an allowed literal with its reason." % len(faults))
        return 1
    print("kind headers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
