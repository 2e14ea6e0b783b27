#!/usr/bin/env python3
"""A table of planted lines for check_kind_headers.py: each way of naming an
element kind outside the element library is caught, by the rule the table
names, and the lines that only look like one are not.

Each row plants its text in a file of its own (<folder>/row_<n>.cpp, or .h)
of a copy of the checker's fixture tree (kindheaders/): lines that start
with "#" at the file's top, the others in the body of a function (a text
that opens with a block comment goes whole to the top). The
checker first runs on the copy as it is, which must hold (a builder and the
tests include the kind's header and name its class, a header of elements/
shows the kind), then once over the planted tree: a row's file is named in
its report, with the message of each rule the row names, or not at all.

The fixture's kinds: Gauge (gauge.h: the property "needle", the invokable
"sendReading", the slot "calibrate", the signal "overshoot", and "enable",
which a capability declares too; factory slot 4, type code 7) and Note
(note.h: the slot "setText", a Qt member). gaugeparts.h of elements/
includes gauge.h. panelreader/panelgaugereader.cpp and panelnotereader.cpp
are the builders; panelreader/row_<n>.cpp is none.

Usage: check_kind_headers_forms.py [--checker <path>] [--verbose]
Prints the rows the checker gets wrong, or "kind header forms hold".
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

FORMS = [
    (1, "class names in a set"),
    (2, "class names in a map"),
    (3, "class names in a regular expression"),
    (4, "a macro alias"),
    (5, "mangled typeid names"),
    (6, "slot, signal and method probes"),
    (7, "property probes"),
    (8, "invokeMethod with the name in a variable"),
    (9, "a kind's own accessor"),
    (10, "a type code compared"),
    (11, "a kind's header included outside the element library and its builders"),
]
LOOKALIKE = 0

# What each rule says in the checker's report.
MARKERS = {
    "include": "includes the kind header",
    "literal": 'literal "',
    "macro": "a macro names the kind class",
    "invoke": "invokeMethod by a method named in data",
    "number": "reads ",
}

# (form, what the row shows, file (folder, or folder and ".h"), planted
# text, the rules that must catch it).
ROWS = [
    (1, "a set of class names", "panel",
     'static const QSet<QString> locking{QStringLiteral("Gauge"), QStringLiteral("Note")};\n'
     "if (locking.contains(QString::fromLatin1(object->metaObject()->className()))) return;", ["literal"]),
    (1, "an array of class names", "app", 'static const char *const kinds[] = {"Gauge", nullptr};', ["literal"]),
    (1, "a class name split into adjacent literals", "script",
     'static const QStringList names{QStringLiteral("Gau"\n        "ge")};', ["literal"]),
    (2, "a hash by class name", "paneleditor",
     'static const QHash<QString, int> rank{{QStringLiteral("Gauge"), 1}, {QStringLiteral("Note"), 2}};',
     ["literal"]),
    (2, "a map over lines, in a reader file that builds nothing", "panelreader",
     'static const QMap<QByteArray, int> order = {\n    {"Note", 1},\n    {"Gauge", 2},\n};', ["literal"]),
    (3, "alternatives", "panel", 'static const QRegularExpression kinds(QStringLiteral("^(Gauge|Note)$"));',
     ["literal"]),
    (3, "word boundaries", "app", 'const QRegularExpression gauge(QStringLiteral("\\\\bGauge\\\\b"));', ["literal"]),
    (3, "a raw string", "python", 'const QRegularExpression kinds(QStringLiteral(R"(\\bNote\\b|G\\w+)"));',
     ["literal"]),
    (4, "a macro alias, with the header it needs", "panel",
     '#include "gauge.h"\n#define KIND Gauge\nif (qobject_cast<KIND *>(object)) return;', ["include", "macro"]),
    (4, "a macro alias alone", "app", "#define KIND Gauge", ["macro"]),
    (4, "a macro that pastes the name together, with the header it needs", "lockgraph",
     '#include "../elements/gauge.h"\n#define GLUE(a, b) a##b\nqobject_cast<GLUE(Gau, ge) *>(object);',
     ["include"]),
    (5, "a mangled name compared", "panel", 'if (qstrcmp(typeid(*object).name(), "5Gauge") == 0) return;',
     ["literal"]),
    (5, "a mangled pointer's name", "script", 'if (std::string(typeid(object).name()) == "P5Gauge") return;',
     ["literal"]),
    (5, "a mangled nested name", "paneleditor", 'const bool ours = typeName.endsWith("N5quill5GaugeE");',
     ["literal"]),
    (6, "a slot probe", "panel", 'if (object->metaObject()->indexOfSlot("calibrate(int)") >= 0) return;',
     ["literal"]),
    (6, "a signal probe", "app",
     'const int index = meta->indexOfSignal(QMetaObject::normalizedSignature("overshoot(double)"));',
     ["literal"]),
    (6, "an invokable method probe", "panelreader", 'if (meta->indexOfMethod("sendReading(bool)") < 0) return;',
     ["literal"]),
    (7, "a property probe", "panel", 'if (object->property("needle").isValid()) return;', ["literal"]),
    (7, "a property probe by index", "python",
     'if (object->metaObject()->indexOfProperty("needle") >= 0) return;', ["literal"]),
    (7, "a property set", "script", 'object->setProperty("needle", 2.5);', ["literal"]),
    (8, "invokeMethod with the name in a variable", "panel",
     'const char *method = "calibrate";\nQMetaObject::invokeMethod(object, method, Q_ARG(int, 1));',
     ["literal", "invoke"]),
    (8, "invokeMethod with a name made at run time", "app",
     'const QByteArray method = prefix + QByteArrayLiteral("brate");\n'
     "QMetaObject::invokeMethod(object, method.constData(), Qt::QueuedConnection);", ["invoke"]),
    (8, "invokeMethod with a name from data, over lines", "script",
     "QMetaObject::invokeMethod(object,\n        names.value(kind).constData());", ["invoke"]),
    (9, "a kind's own accessor, with the header it needs", "panel",
     '#include "gauge.h"\nconst double n = static_cast<Gauge *>(object)->needle();', ["include"]),
    (9, "a kind's own accessor through a header that shows the kind", "paneleditor",
     '#include "gaugeparts.h"\nconst double n = needleOf(*static_cast<Gauge *>(object));', ["include"]),
    (10, "a type code compared", "paneleditor", "if (elementEditorKindOf(object)->entry.typeCode == 7) return;",
     ["number"]),
    (10, "a type code compared, split over lines", "app",
     "const bool gauge = editorKind->entry\n        .typeCode == 7;", ["number"]),
    (10, "a factory slot compared", "panel", "if (elementKindOf(object)->factorySlot == 4) return;", ["number"]),
    (11, "from panel/", "panel", '#include "gauge.h"', ["include"]),
    (11, "from app/", "app", '#include "note.h"', ["include"]),
    (11, "from script/", "script", '#include "gauge.h"', ["include"]),
    (11, "from paneleditor/", "paneleditor", '#include "note.h"', ["include"]),
    (11, "from a reader file that builds nothing", "panelreader", '#include "gauge.h"', ["include"]),
    (11, "from python/", "python", '#include "gauge.h"', ["include"]),
    (11, "from lockgraph/", "lockgraph", '#include "gauge.h"', ["include"]),
    (11, "with angle brackets", "panel", "#include <gauge.h>", ["include"]),
    (11, "by a path", "app", '#include "../elements/note.h"', ["include"]),
    (11, "a header of elements/ that includes one", "script", '#include "gaugeparts.h"', ["include"]),
    (11, "from a header of another library", "panel.h", '#include "gauge.h"', ["include"]),
    (11, "a computed include", "paneleditor", '#define GAUGE_HEADER "gauge.h"\n#include GAUGE_HEADER', ["literal"]),
    # Lines that only look like one.
    (LOOKALIKE, "the element's panel XML name", "panel", 'if (name == QLatin1String("gauge")) return;', []),
    (LOOKALIKE, "a word a kind's name begins", "app", 'const QString reading = QStringLiteral("GaugeReading");',
     []),
    (LOOKALIKE, "a kind's name inside a word", "script", 'report(QStringLiteral("MyGauge"));', []),
    (LOOKALIKE, "a plural in a message", "paneleditor", 'report(tr("%1 Gauges read").arg(n));', []),
    (LOOKALIKE, "a number before a longer word", "panel", 'report(QStringLiteral("5Gauges"));', []),
    (LOOKALIKE, "a number of another length before a kind's name", "app", 'report(QStringLiteral("12Gauge"));',
     []),
    (LOOKALIKE, "a slot a capability declares too", "panel",
     'if (object->metaObject()->indexOfSlot("enable(bool)") >= 0) return;', []),
    (LOOKALIKE, "a Qt class's slot a kind declares again", "app", 'if (meta->indexOfSlot("setText(QString)") >= 0) return;',
     []),
    (LOOKALIKE, "an accessor's name inside a longer word", "panel", 'report(QStringLiteral("needles"));', []),
    (LOOKALIKE, "a kind's name in a comment", "script", '// "Gauge" and "5Gauge" in a comment', []),
    (LOOKALIKE, "a kind's name in a block comment", "python", 'report(/* QStringLiteral("Gauge") */ 1);', []),
    (LOOKALIKE, "a kind's header in a block comment", "panel", '/* An old line:\n#include "gauge.h"\n*/', []),
    (LOOKALIKE, "invokeMethod with a lambda", "panel",
     "QMetaObject::invokeMethod(object, [object] { object->deleteLater(); }, Qt::QueuedConnection);", []),
    (LOOKALIKE, "invokeMethod with a member pointer", "app",
     "QMetaObject::invokeMethod(object, &QObject::deleteLater, Qt::QueuedConnection);", []),
    (LOOKALIKE, "the capability and kind registry headers", "panel",
     '#include "elementcapabilities.h"\n#include "elementkinds.h"\n#include "elementeditorkinds.h"', []),
    (LOOKALIKE, "a Qt header", "app", "#include <qwt_thermo.h>\n#include <QTextEdit>", []),
    (LOOKALIKE, "a forward declaration", "panel.h", "class Gauge;", []),
    (LOOKALIKE, "macros that name no kind", "script", '#define GAUGE_COUNT 2\n#define KIND_NAME "gauge"', []),
    (LOOKALIKE, "a number of its own called typeCode", "paneleditor",
     "const int typeCode = columnType(type);\nif (typeCode == 3) return;", []),
    (LOOKALIKE, "a kind row's class name reported", "panel",
     "report(QString::fromLatin1(elementKindOf(object)->className));", []),
    (LOOKALIKE, "panel XML in a raw string", "app", 'const char *xml = R"(<gauge define="A" label="B"/>)";', []),
    (LOOKALIKE, "a digit separator and a character literal before a literal", "panel",
     "const int big = 1'000;\nconst char quote = '\"';\nreport(QStringLiteral(\"gauge\"));", []),
]


def planted_tree(root):
    """A copy of the fixture tree with each row's text in a file of its own."""
    tree = os.path.join(root, "tree")
    shutil.copytree(os.path.join(HERE, "kindheaders"), tree)
    paths = []
    for number, (_, _, place, text, _) in enumerate(ROWS):
        folder, _, suffix = place.partition(".")
        path = "%s/row_%d.%s" % (folder, number, suffix or "cpp")
        os.makedirs(os.path.join(tree, folder), exist_ok=True)
        lines = text.split("\n")
        whole = text.startswith("/*")
        top = [line for line in lines if whole or line.startswith("#")]
        body = [line for line in lines if not whole and not line.startswith("#")]
        with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
            f.write("// A planted row.\n%s\nvoid Panel::show(QObject *object)\n{\n%s\n}\n"
                    % ("\n".join(top), "\n".join("    " + line for line in body)))
        paths.append(path)
    return tree, paths


def run(checker, tree):
    return subprocess.run([sys.executable, checker, "--bare", tree], capture_output=True, text=True)


def main():
    args = sys.argv[1:]
    checker = os.path.join(HERE, "check_kind_headers.py")
    if "--checker" in args:
        checker = args[args.index("--checker") + 1]
    verbose = "--verbose" in args
    names = dict(FORMS)
    if sorted({form for form, *_ in ROWS} - {LOOKALIKE}) != sorted(names):
        print("every form needs a planted row, and every row a form")
        return 1
    with tempfile.TemporaryDirectory() as root:
        clean = run(checker, os.path.join(HERE, "kindheaders"))
        tree, paths = planted_tree(root)
        planted = run(checker, tree)
    if clean.returncode != 0 or "kind headers hold" not in clean.stdout:
        print("The checker does not pass the fixture tree as it is:\n" + clean.stdout + clean.stderr)
        return 1
    if planted.returncode != 1 or "not understood" in planted.stdout:
        print("The checker did not run on the planted tree:\n" + planted.stdout + planted.stderr)
        return 1
    wrong = []
    for (form, name, place, text, rules), path in zip(ROWS, paths):
        messages = [line.split(": ", 1)[1] for line in planted.stdout.split("\n")
                    if line.startswith("  %s:" % path)]
        missing = [rule for rule in rules if not any(MARKERS[rule] in m for m in messages)]
        if form == LOOKALIKE and messages:
            wrong.append("  caught wrongly: %s (%s)\n    %s\n    %s" % (
                name, path, text.replace("\n", "\n    "), "\n    ".join(messages)))
        elif missing:
            wrong.append("  missed by the %s rule: form %d, %s (%s)\n    %s" % (
                " and ".join(missing), form, name, path, text.replace("\n", "\n    ")))
        if verbose:
            print("%2s %-66s %s" % (form or "-", name, "; ".join(messages) or "passed"))
    if wrong:
        print("The kind header checker gets these planted rows wrong:\n")
        print("\n".join(wrong))
        return 1
    print("kind header forms hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
