#!/usr/bin/env python3
"""Keeps each element kind in one place.

Outside elements/ no library source decides by an object's kind: the code
that needs the kind lives in the kind's files and answers through
ActiveElement, a capability interface (core/elementcapabilities.h) or the
kind's row. Caught, in every library source:
- casts to a kind's class: qobject_cast, dynamic_cast, static_cast,
  reinterpret_cast, const_cast and any other template cast (cachedDynamicCast),
  to a pointer, a const pointer ("Knob const *") or a reference, also when
  split over lines; C-style casts ("(Knob *)object");
- aliases of a kind's class (using K = Knob; typedef Knob K;), which would
  hide the class from the rest of this check;
- comparisons of meta-objects or class names with a kind: Knob::staticMetaObject,
  className() compared with anything, a kind's class name or the type name it
  gives as its typeinfo in a string compared (== "TimerLabel", == "EditBox");
- inherits("Knob") for a kind's class or a base class declared in elements/,
  or by a class name held in data;
- QMetaObject::invokeMethod by a method's name (a string) rather than by a
  member-function pointer or functor, which asks an object by name what it is;
- findChild<Knob *>, findChildren<Knob *>, std::is_same, std::is_base_of and
  std::is_convertible with a kind; typeid of a kind and any typeid compared;
- any other template naming a kind or a shared base in its arguments
  (findByObjectName<Table>, QPointer<Knob>, QList<Table *>): a lookup, a
  registry or a slot per kind;
- all of the above but the last for a kind's Qt class (qobject_cast<QTextEdit *>,
  findChildren<QRadioButton *>) and for the shared bases declared in elements/
  (WideSpinBox, ValueElement, NumericElement, ...); the last not for a Qt
  class, which a dialog's own widgets are as well (QList<QLineEdit *>);
- a value of an enum that names kinds or holds a kind row's facts
  (DefineSetRule::Knob, UserSetForm::Text, EditorTitle, ActionEvents,
  ColorSlot: KIND_ENUMS), and a switch on a row's field of such an enum
  (switch (kind->setRule)).

What counts as a kind:
- The kinds are the classes named by kind rows anywhere in elements/: the
  rows of the kind table and those a kind registers from its own file
  (kind("Knob", {"knob"}, ...), box("GroupBox", ...), row.className = "Knob"
  or = Knob::staticMetaObject.className(), with row.xmlNames = {"knob"}).
  A row's class elements/ declares is one of ours; a row's class it does not
  declare is a Qt class the program uses as it stands (QRadioButton, QwtDial).
- A kind's Qt classes are computed from the kinds' headers: the classes a kind
  derives from, directly or through bases declared in elements/, that
  elements/ does not declare, then those classes' own Qt bases up to, not
  including, the generic ones of GENERIC_QT (QObject, QWidget, QFrame,
  QAbstractScrollArea, QDialog). The Qt classes' own bases are not in this
  tree (the check reads nothing outside it): QT_BASES lists them for the Qt
  and Qwt classes kinds use; a Qt class missing there counts alone.
- The shared bases are the classes declared in elements/ that a kind derives
  from and that are no kind themselves, but INTERFACES (Container: the
  interface of an element that holds elements, asked like a capability).
- The kind enums are KIND_ENUMS; their fields are the members of those types
  that the libraries' headers declare (setRule, userForm, ...).

Where a decision may stand:
- A kind's own class: in its own files (the header declaring it, the .cpp of
  the same name and those continuing it without a header of their own:
  table.cpp, tablerun.cpp), the kind table (elements/elementkinds.cpp) and its
  builder: the panel reader file defining the read function that the reader's
  dispatch table (found in whichever panelreader/ source holds it) calls for
  one of the kind's element names. Inside elements/ only the casts,
  aliases, meta-objects, inherits() and class names compared keep to those
  files; there the other forms (findChild, a template, typeid) are the
  elements' own code. A Qt class that is a kind as it stands (QwtDial): in
  elements/ and its builders.
- A kind's Qt class, a shared base and the kind enums: anywhere in elements/
  (the elements' own code) and, for a Qt class or base, the builders of the
  kinds that have it.
- EXCEPTIONS names the decisions that stay, each with its reason.
STILL_TO_MOVE holds the files whose kind decisions have not moved yet, with
their number of decisions: a file may only go down, and its count here goes
down with it.

Usage: check_kind_casts.py [--bare] [--list] <source-dir>
--bare checks a tree of its own (the checker's fixture): without the lists
below and with any number of kinds. --list prints every decision outside
its places but the exceptions, STILL_TO_MOVE set aside, with the count per
file (the figures STILL_TO_MOVE starts from).
Prints every offending decision, or "kind casts hold".
"""
import functools
import os
import re
import sys

LIBRARY_DIRS = ["platform", "resources", "symscan", "core", "targetlink", "elements", "lockgraph", "panel",
                "panelreader", "paneleditor", "svdgenerator", "script", "python", "app"]

# The Qt classes every widget is: no kind's own.
GENERIC_QT = {"QObject", "QWidget", "QFrame", "QAbstractScrollArea", "QDialog", "QGraphicsObject",
              "QGraphicsItem", "QPaintDevice"}

# The direct base of each Qt and Qwt class (Qt 5.15, Qwt 6) a kind may derive
# from: the chain from a kind's Qt class up to a generic one.
QT_BASES = {
    "QAbstractButton": "QWidget", "QCheckBox": "QAbstractButton", "QPushButton": "QAbstractButton",
    "QRadioButton": "QAbstractButton", "QToolButton": "QAbstractButton", "QButtonGroup": "QObject",
    "QComboBox": "QWidget", "QFontComboBox": "QComboBox",
    "QAbstractSpinBox": "QWidget", "QSpinBox": "QAbstractSpinBox", "QDoubleSpinBox": "QAbstractSpinBox",
    "QDateTimeEdit": "QAbstractSpinBox",
    "QAbstractSlider": "QWidget", "QSlider": "QAbstractSlider", "QDial": "QAbstractSlider",
    "QScrollBar": "QAbstractSlider",
    "QLineEdit": "QWidget", "QTextEdit": "QAbstractScrollArea", "QTextBrowser": "QTextEdit",
    "QPlainTextEdit": "QAbstractScrollArea", "QLabel": "QFrame", "QLCDNumber": "QFrame",
    "QProgressBar": "QWidget",
    "QAbstractItemView": "QAbstractScrollArea", "QTableView": "QAbstractItemView",
    "QTreeView": "QAbstractItemView", "QListView": "QAbstractItemView", "QTableWidget": "QTableView",
    "QTreeWidget": "QTreeView", "QListWidget": "QListView", "QGraphicsView": "QAbstractScrollArea",
    "QGroupBox": "QWidget", "QTabWidget": "QWidget", "QStackedWidget": "QFrame", "QToolBox": "QFrame",
    "QSplitter": "QFrame", "QScrollArea": "QAbstractScrollArea",
    "QwtAbstractScale": "QWidget", "QwtAbstractSlider": "QwtAbstractScale", "QwtKnob": "QwtAbstractSlider",
    "QwtDial": "QwtAbstractSlider", "QwtSlider": "QwtAbstractSlider", "QwtThermo": "QwtAbstractScale",
    "QwtWheel": "QWidget", "QwtCounter": "QWidget", "QwtPlot": "QFrame", "QwtCompass": "QwtDial",
    "QwtAnalogClock": "QwtDial", "QwtTextLabel": "QFrame",
}

# Classes declared in elements/ that kinds derive from and that are asked as
# interfaces, like the capabilities of core/elementcapabilities.h.
INTERFACES = {
    "Container": "the interface of an element that holds elements (its factories): what it can do",
}

# Enums whose values name kinds (DefineSetRule::Knob) or are a kind row's
# facts (the editor's title, the action events, the colour slot).
KIND_ENUMS = ["DefineSetRule", "UserSetForm", "EditorTitle", "ActionEvents", "ColorSlot"]

# Templates that decide by the class in their arguments, whatever it is.
DECIDING_TEMPLATES = re.compile(r"^(?:\w*_cast|\w*[cC]ast|findChild|findChildren|qFindChild|qFindChildren|"
                                r"is_same|is_same_v|is_base_of|is_base_of_v|is_convertible|is_convertible_v)$")

# The forms that keep to a kind's own files inside elements/ as well.
KIND_OWN_FORMS = re.compile(r"^(?:\w*_cast|\w*[cC]ast|C-style cast|alias|staticMetaObject|inherits\(\)|"
                            r"class name compared)$")

# (file, class or enum): the reason the decision is the clearest code there.
EXCEPTIONS = {
    ("elements/treewidgetitem.cpp", "TreeWidget"):
        "a tree branch reaches the tree that holds it; the two classes are one container",
    ("platform/xmlfilekind.cpp", "Table"):
        "a table file's records are <Table> elements: the file format's tag, read before any panel",
    ("paneleditor/propertydelegates.cpp", "QComboBox"):
        "the delegate's own editor widget of a property row, no element",
    ("app/programlook.cpp", "QGroupBox"):
        "the program's style measures the title of every group box it draws, element or not",
}

# file: kind decisions not yet moved into the kinds' files.
STILL_TO_MOVE = {
}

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
TEMPLATE_OPEN = re.compile(r"\b([A-Za-z_]\w*)\s*<(?![<=])")
IDENTIFIER = re.compile(r"(?<![\w:])(?:::)?([A-Za-z_]\w*)\b(?!\s*::)")
TYPEID = re.compile(r"\btypeid\s*\(\s*(?:const\s+|volatile\s+)*(?:::)?([A-Za-z_]\w*)?")
TYPEID_COMPARED = re.compile(r"\btypeid\s*\([^;{}]*?\)\s*[!=]=|[!=]=\s*typeid\b")
INCLUDE = re.compile(r"^[ \t]*#[ \t]*include\b.*$", re.M)
SWITCH = re.compile(r"\bswitch\s*\(([^;{}]*?)\)\s*\{")
CLASS_DECLARATION = re.compile(r"^\s*(?:class|struct)\s+(?:\w+\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?"
                               r"(?::([^;{]*))?\{", re.M)


@functools.lru_cache(maxsize=None)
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


def sources_of(root, directory, suffixes):
    base = os.path.join(root, directory)
    if not os.path.isdir(base):
        return []
    return sorted(name for name in os.listdir(base) if name.endswith(suffixes))


class Kinds:
    """What the tree says of its kinds: their classes, Qt classes, shared
    bases, enums, and the files where each may be decided on."""

    def __init__(self, root):
        self.root = root
        # Every class elements/ declares, with its header and its bases.
        self.declared = {}
        self.bases = {}
        for name in sources_of(root, "elements", (".h",)):
            for m in CLASS_DECLARATION.finditer(code_text(read(os.path.join(root, "elements", name)))):
                self.declared.setdefault(m.group(1), "elements/" + name)
                self.bases.setdefault(m.group(1), base_names(m.group(2) or ""))
        self.rows = kind_rows(root)
        self.builders = builder_files(root)

        # Our kinds: each with the files allowed to name it.
        self.allowed = {}
        for cls, xml_names in self.rows.items():
            header = self.declared.get(cls)
            files = self.builder_files_of(xml_names)
            if header:
                files |= own_files(root, header)
            self.allowed[cls] = files

        # The kinds' Qt classes and shared bases, each with the builders of
        # the kinds that have it.
        self.qt_classes = {}
        self.shared_bases = {}
        for cls, xml_names in self.rows.items():
            builders = self.builder_files_of(xml_names)
            if cls not in self.declared:
                # A Qt class as it stands is a kind: its own files are its builders.
                for qt in qt_chain(cls):
                    if qt != cls:
                        self.qt_classes.setdefault(qt, set()).update(builders)
                continue
            for base in self.ancestors(cls):
                if base in self.declared:
                    if base not in self.rows and base not in INTERFACES:
                        self.shared_bases.setdefault(base, set()).update(builders)
                elif base.startswith("Q"):
                    for qt in qt_chain(base):
                        self.qt_classes.setdefault(qt, set()).update(builders)
        for cls in list(self.qt_classes):
            if cls in self.rows:
                del self.qt_classes[cls]  # a kind itself (QRadioButton): decided as one

        # The fields of the kind enums' types, in whichever library's header
        # (a kind row's model facts, its editor facts).
        self.enum_fields = set()
        for path in library_sources(root):
            if not path.endswith(".h"):
                continue
            text = code_text(read(os.path.join(root, path)))
            for m in re.finditer(r"\b(?:%s)\s+(\w+)\s*[=;{]" % "|".join(KIND_ENUMS), text):
                self.enum_fields.add(m.group(1))

        # Every name this check decides on, and what it is.
        self.kinds = set(self.allowed)
        self.deciding = self.kinds | set(self.qt_classes) | set(self.shared_bases)
        self.named = self.kinds | set(self.shared_bases)

    def builder_files_of(self, xml_names):
        return {self.builders[xml] for xml in xml_names if xml in self.builders}

    def ancestors(self, cls):
        seen = []
        todo = list(self.bases.get(cls, []))
        while todo:
            base = todo.pop(0)
            if base in seen:
                continue
            seen.append(base)
            todo.extend(self.bases.get(base, []))
        return seen

    def category(self, name):
        if name in self.kinds:
            return "kind"
        if name in self.qt_classes:
            return "Qt class"
        if name in self.shared_bases:
            return "shared base"
        return None

    def may_decide(self, path, form, name, category):
        """Whether a decision by that class or enum may stand in that file."""
        if category == "kind":
            # A Qt class the program uses as it stands has no files of its own;
            # in elements/ only a cast, an alias, a meta-object or a class name
            # compared keeps to the kind's own files.
            return path in self.allowed[name] or (path.startswith("elements/") and (
                name not in self.declared or not KIND_OWN_FORMS.match(form)))
        if category in ("Qt class", "shared base", "enum"):
            if path.startswith("elements/"):
                return True
            places = self.qt_classes.get(name) or self.shared_bases.get(name) or set()
            return path in places
        return False


def base_names(text):
    """The class names of a base clause ("public QLabel, public ValueElement")."""
    names = []
    depth = 0
    part = ""
    for c in text + ",":
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        if c == "," and depth == 0:
            words = re.sub(r"<.*>", "", part, flags=re.S).split()
            words = [w for w in words if w not in ("public", "protected", "private", "virtual")]
            if words:
                names.append(words[-1].split("::")[-1])
            part = ""
        else:
            part += c
    return names


def qt_chain(cls):
    """A Qt class and its Qt bases up to a generic one."""
    chain = []
    while cls and cls not in GENERIC_QT and cls not in chain:
        chain.append(cls)
        cls = QT_BASES.get(cls)
    return chain


ROW_CLASS = [
    re.compile(r'\b(?:kind|box)\(\s*"([A-Za-z_]\w*)"'),
    re.compile(r'\bclassName\s*=\s*"([A-Za-z_]\w*)"\s*[;,}]'),
    re.compile(r'\bclassName\s*=\s*(?:::)?([A-Za-z_]\w*)\s*::\s*staticMetaObject\b'),
    re.compile(r'\bElementKind\s*[({]\s*"([A-Za-z_]\w*)"'),
]
# A row's class named by a string or by its meta-object, set on a variable.
ROW_VARIABLE = re.compile(r'(\w+)\s*(?:\.|->)\s*className\s*=\s*(?:"([A-Za-z_]\w*)"|(?:::)?([A-Za-z_]\w*)'
                          r'\s*::\s*staticMetaObject\b)')
ROW_CALL = re.compile(r'\b\w*[kK]ind\w*\(\s*"([A-Za-z_]\w*)"\s*,\s*\{([^}]*)\}')


def kind_rows(root):
    """class -> panel XML names, from the kind rows anywhere in elements/:
    kind("Class", {"xml", ...}, ...), box("Class", "written", ...),
    x.className = "Class" with x.xmlNames = {"xml", ...}."""
    rows = {}
    for name in sources_of(root, "elements", (".cpp", ".h")):
        text = code_text(read(os.path.join(root, "elements", name)), keep_literals=True)
        for m in ROW_CALL.finditer(text):
            rows[m.group(1)] = re.findall(r'"([^"]+)"', m.group(2))
        for m in re.finditer(r'\bbox\(\s*"([A-Za-z_]\w*)"\s*,\s*"([^"]+)"', text):
            rows[m.group(1)] = [m.group(2)]
        for m in ROW_VARIABLE.finditer(text):
            names = list(re.compile(r'\b' + re.escape(m.group(1)) +
                                    r'\s*(?:\.|->)\s*xmlNames\s*=\s*(?:QStringList\s*)?\{([^}]*)\}').finditer(text))
            # Its panel XML names: the next ones set on that variable, else the last before.
            xml = next((n for n in names if n.start() > m.end()), None) or next(
                (n for n in reversed(names) if n.start() < m.start()), None)
            found = re.findall(r'"([^"]+)"', xml.group(1)) if xml else []
            # A container's row names the element the writer writes for it
            # (its builder reads that one): up to the variable's next row.
            following = re.compile(r'\b' + re.escape(m.group(1)) + r'\s*(?:\.|->)\s*className\s*=').search(text, m.end())
            segment = text[m.end():following.start() if following else len(text)]
            written = re.search(r'\b' + re.escape(m.group(1)) + r'\s*(?:\.|->)\s*writtenName\s*=\s*"([^"]+)"', segment)
            if written:
                found.append(written.group(1))
            # The editor's row of the class names it again: the names add up.
            known = rows.setdefault(m.group(2) or m.group(3), [])
            known.extend(name for name in found if name not in known)
        for pattern in ROW_CLASS:
            for m in pattern.finditer(text):
                rows.setdefault(m.group(1), [])
    return rows


BUILDER_ROW = re.compile(r'\{\s*"([a-z]+)"\s*,\s*(?:true|false)\s*,\s*\[[^\]]*\]\s*\([^)]*\)\s*\{\s*([^;]*);')
CALL = re.compile(r"(\w+)\s*\(")


def builder_files(root):
    """Panel XML name -> the panelreader file defining its builder: the read
    function its row in the reader's dispatch table calls, in whichever
    source of panelreader/ the table and the function stand."""
    calls = {}
    definers = {}
    for name in sources_of(root, "panelreader", (".cpp",)):
        text = code_text(read(os.path.join(root, "panelreader", name)), keep_literals=True)
        for m in BUILDER_ROW.finditer(text):
            # The builder is the read function the row calls (r.readKnob(...),
            # r.knobs().readKnob(...)), qualified by whatever names its reader.
            called = CALL.findall(m.group(2))
            reads = [name for name in called if name.startswith(("read", "build"))] or called
            if reads:
                calls.setdefault(m.group(1), (reads[-1], set(re.findall(r"\w+", m.group(2)))))
        for m in re.finditer(r"\b(\w+)\s*::\s*(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?::[^;{]*)?\{", text):
            definers.setdefault(m.group(2), []).append((m.group(1), "panelreader/" + name))
    builds = {}
    for xml, (function, qualifiers) in calls.items():
        places = definers.get(function, [])
        # A function of one name in several reader classes: the one the call names.
        named = [path for cls, path in places if cls in qualifiers]
        if named or places:
            builds[xml] = (named or [path for _, path in places])[0]
    return builds


def own_files(root, header):
    """A kind's own files: its header, the .cpp of that name and those that
    continue it without a header of their own (tablefile.cpp, tablerun.cpp),
    and the kind table."""
    stem = header[:-2]
    files = {header, stem + ".cpp", "elements/elementkinds.cpp"}
    for name in sources_of(root, "elements", (".cpp",)):
        path = "elements/" + name
        if path.startswith(stem) and not os.path.exists(os.path.join(root, path[:-4] + ".h")):
            files.add(path)
    return files


TYPE_INFO = re.compile(r'KeywordTypeInfo\b[^;{}]{0,120}?QStringLiteral\(\s*"(\w+)"\s*\)', re.S)


def type_info_names(root):
    """The type names the kinds give as their "typeinfo" (EditBox, RegView),
    each with the file that gives it."""
    names = {}
    for name in sources_of(root, "elements", (".cpp",)):
        for m in TYPE_INFO.finditer(read(os.path.join(root, "elements", name))):
            names.setdefault(m.group(1), set()).add("elements/" + name)
    return names


def template_arguments(code, start):
    """The text between a template's "<" at start and its closing ">", or
    None where the "<" is a comparison (no closing ">" before ; { } or a
    logical operator)."""
    depth = 0
    i = start
    end = min(len(code), start + 400)
    while i < end:
        c = code[i]
        if c == "-" and code[i + 1:i + 2] == ">":
            i += 2
            continue
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
            if depth == 0:
                return code[start + 1:i]
        elif c in ";{}" or code[i:i + 2] in ("&&", "||"):
            return None
        i += 1
    return None


def kind_decisions(text, kinds, type_names=None):
    """(line, form, name, category) of every decision by a kind in a source
    text. The name is "" for the forms that name no class (invokeMethod by
    name, className() compared, typeid compared)."""
    # An #include <QRadioButton> decides nothing.
    text = INCLUDE.sub("", text)
    code = code_text(text)
    literal = code_text(text, keep_literals=True)
    found = []

    def line_of(offset):
        return code.count("\n", 0, offset) + 1

    def add(offset, form, name):
        found.append((line_of(offset), form, name, kinds.category(name) if name else None))

    for m in TEMPLATE_OPEN.finditer(code):
        arguments = template_arguments(code, m.end() - 1)
        if arguments is None:
            continue
        template = m.group(1)
        if template == "template":
            continue  # template <typename Table>: a parameter, whatever its name
        deciding = DECIDING_TEMPLATES.match(template)
        for name in IDENTIFIER.findall(arguments):
            if name in kinds.named or (deciding and name in kinds.deciding):
                add(m.start(), template if deciding else "%s<> of" % template, name)
                break
    for m in C_CAST.finditer(code):
        if m.group(1) in kinds.deciding:
            add(m.start(), "C-style cast", m.group(1))
    for m in ALIAS.finditer(code):
        cls = m.group(1) or m.group(2)
        if cls in kinds.deciding:
            add(m.start(), "alias", cls)
    for m in META.finditer(code):
        if m.group(1) in kinds.deciding:
            add(m.start(), "staticMetaObject", m.group(1))
    for m in TYPEID.finditer(code):
        if m.group(1) in kinds.deciding:
            add(m.start(), "typeid", m.group(1))
    for m in TYPEID_COMPARED.finditer(code):
        add(m.start(), "typeid compared", "")
    for m in INVOKE_BY_NAME.finditer(literal):
        add(m.start(), "invokeMethod by name", "")
    for m in INHERITS.finditer(literal):
        # A literal names the class: a Qt class of no kind is fine. Any other
        # argument is a class name held in data (a table of rules by class).
        if m.group(1) is None:
            add(m.start(), "inherits() by a class name held in data", "")
        elif m.group(1) in kinds.deciding or m.group(1) in kinds.declared:
            found.append((line_of(m.start()), "inherits()", m.group(1),
                          kinds.category(m.group(1)) or "shared base"))
    if KIND_ENUMS:
        for m in re.finditer(r"\b(%s)\s*::\s*\w+" % "|".join(KIND_ENUMS), code):
            found.append((line_of(m.start()), "a value of", m.group(1), "enum"))
    if kinds.enum_fields:
        field = re.compile(r"(?:\.|->)\s*(%s)\s*(?:\(\s*\))?\s*$" % "|".join(sorted(kinds.enum_fields)))
        for m in SWITCH.finditer(code):
            f = field.search(m.group(1))
            if f:
                found.append((line_of(m.start()), "switch on the field", f.group(1), "enum"))
    # Comparisons: a line (or a statement split over lines: the line and the
    # next) that compares, with className() or a kind's class name in a string.
    code_lines_ = code.split("\n")
    literal_lines = literal.split("\n")
    for index, line in enumerate(code_lines_):
        joined = line + " " + (code_lines_[index + 1] if index + 1 < len(code_lines_) else "")
        if not COMPARISON.search(joined) and not COMPARISON.search(line):
            continue
        if CLASS_NAME.search(line):
            found.append((index + 1, "className() compared", "", None))
            continue
        texts = STRING.findall(literal_lines[index])
        names = [t for t in texts if t in kinds.deciding]
        if names and COMPARISON.search(line):
            found.append((index + 1, "class name compared", names[0], kinds.category(names[0])))
            continue
        names = [t for t in texts if type_names and t in type_names]
        if names and COMPARISON.search(line):
            found.append((index + 1, "type name compared", names[0], "type name"))
    # One decision a line for each name (a template nested in another, a
    # typeid of a kind compared): a line's nameless form only where it names none.
    named_lines = {line for line, _, name, _ in found if name}
    unique = []
    for decision in sorted(found):
        line, _, name, _ = decision
        if (not name and line in named_lines) or any(u[0] == line and u[2] == name for u in unique):
            continue
        unique.append(decision)
    return unique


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


def describe(form, name, category):
    if not name:
        return form
    if category == "enum":
        return "%s %s" % (form, name)
    return "%s%s %s%s" % (form, "" if form.endswith(" of") else " to", name,
                          " (%s)" % category if category not in ("kind", None) else "")


def main():
    args = sys.argv[1:]
    bare = "--bare" in args
    listing = "--list" in args
    args = [a for a in args if a not in ("--bare", "--list")]
    if len(args) != 1:
        print("usage: check_kind_casts.py [--bare] [--list] <source-dir>", file=sys.stderr)
        return 2
    root = args[0]
    exceptions = {} if bare else EXCEPTIONS
    still_to_move = {} if bare or listing else STILL_TO_MOVE
    kinds = Kinds(root)
    # The real tree has dozens of kinds: a handful means the rows' form
    # changed and this reading of them no longer sees the kinds.
    if len(kinds.kinds) < (1 if bare else 20):
        print("kind table not understood: found %d kinds" % len(kinds.kinds))
        return 1

    faults = []
    counts = {}
    used_exceptions = set()
    type_names = type_info_names(root)
    for path in library_sources(root):
        for number, form, name, category in kind_decisions(read(os.path.join(root, path)), kinds, type_names):
            if category and kinds.may_decide(path, form, name, category):
                continue
            if category == "type name" and (path in type_names[name] or path == "elements/elementkinds.cpp"):
                continue
            if (path, name) in exceptions:
                used_exceptions.add((path, name))
                continue
            if path in still_to_move or listing:
                counts[path] = counts.get(path, 0) + 1
                if not listing:
                    continue
            faults.append("  %s:%d: %s" % (path, number, describe(form, name, category)))

    if listing:
        print("\n".join(faults))
        print("\n%d kind decision(s) outside their places, in %d file(s):" % (len(faults), len(counts)))
        for path, count in sorted(counts.items()):
            print('    "%s": %d,' % (path, count))
        return 0

    for path, limit in sorted(still_to_move.items()):
        count = counts.get(path, 0)
        if count > limit:
            faults.append("  %s: %d kind decisions, more than the %d still to move" % (path, count, limit))
        elif count == 0:
            faults.append("  %s: no kind decisions left: remove it from STILL_TO_MOVE" % path)
        elif count < limit:
            faults.append("  %s: %d kind decisions left: lower its count in STILL_TO_MOVE from %d"
                          % (path, count, limit))
    for path, name in sorted(set(exceptions) - used_exceptions):
        faults.append("  exception %s / %s matches no decision any more: remove it" % (path, name))

    if faults:
        print("Decisions by element kind outside their kind's files:\n")
        print("\n".join(faults))
        print("\n%d fault(s). Move the code into the kind's files (a capability interface, the kind's row) "
              "or name the exception with its reason." % len(faults))
        return 1
    print("kind casts hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
