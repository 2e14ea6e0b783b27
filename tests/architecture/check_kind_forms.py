#!/usr/bin/env python3
"""A table of planted lines for check_kind_casts.py: each way of deciding by
an element's kind class is caught, and the lines that only look like one are
not.

Each row plants one line in the body of a panel function of a copy of the
checker's fixture tree (kindcasts/: the kinds Gauge and WideGauge) and runs
the checker on it.

Usage: check_kind_forms.py [--checker <path>] [--verbose]
Prints the rows the checker gets wrong, or "kind forms hold".
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# (what the row shows, planted text, caught)
ROWS = [
    ("qobject_cast", "qobject_cast<Gauge *>(object);", True),
    ("dynamic_cast", "dynamic_cast<Gauge *>(object);", True),
    ("static_cast", "static_cast<Gauge *>(object);", True),
    ("reinterpret_cast", "reinterpret_cast<Gauge *>(object);", True),
    ("const_cast", "const_cast<Gauge *>(gauge);", True),
    ("a cast template of our own", "cachedDynamicCast<Gauge>(object);", True),
    ("a pointer to const, const after", "qobject_cast<Gauge const *>(object);", True),
    ("a pointer to const, const before", "qobject_cast<const WideGauge*>(object);", True),
    ("a reference", "static_cast<Gauge &>(*widget);", True),
    ("a cast split over two lines", "auto *g = qobject_cast<\n        Gauge *>(object);", True),
    ("a C-style cast", "((Gauge *)object)->show();", True),
    ("a C-style cast to const", "auto *g = (const WideGauge *) object;", True),
    ("an alias", "using G = Gauge;", True),
    ("a typedef", "typedef WideGauge Wide;", True),
    ("the meta-object compared", "if (object->metaObject() == &Gauge::staticMetaObject) return;", True),
    ("className() compared", 'if (object->metaObject()->className() == QByteArray("Gauge")) return;', True),
    ("className() compared by strcmp", 'if (!qstrcmp(meta->className(), wanted)) return;', True),
    ("inherits() a kind", 'if (object->inherits("Gauge")) return;', True),
    ("inherits() by a name held in data", "if (object->inherits(rule.className)) return;", True),
    ("a type name compared", 'if (element->typeName() == QLatin1String("WideGauge")) return;', True),
    ("a type name compared, name first", 'if (QLatin1String("Gauge") != kind) return;', True),
    ("a typeinfo name compared", 'if (element->value(KeywordTypeInfo, 1) == QLatin1String("Meter")) return;', True),
    ("invokeMethod by name", 'QMetaObject::invokeMethod(object, "sendLocks", Qt::DirectConnection);', True),
    ("invokeMethod by name over two lines",
     'QMetaObject::invokeMethod(object,\n        "sendLocks", Qt::DirectConnection, Q_ARG(bool, on));', True),
    # Lines that only look like a decision by kind.
    ("a cast to a Qt class", "qobject_cast<QLabel *>(object);", False),
    ("a cast in a comment", "// qobject_cast<Gauge *>(object)", False),
    ("a cast in a block comment", "/* (Gauge *)object */", False),
    ("a cast in a string", 'const char *text = "static_cast<Gauge *>";', False),
    ("inherits() a Qt class", 'if (object->inherits("QAbstractSpinBox")) return;', False),
    ("invokeMethod with a functor", "QMetaObject::invokeMethod(object, [object] { object->show(); });", False),
    ("a kind's name in a message", 'requireDefine(define, QStringLiteral("Gauge"));', False),
    ("a parameter of the kind's class", "void showGauge(Gauge *) const;", False),
    ("an alias of something else", "using Gauges = QList<QObject *>;", False),
    ("an element name compared", 'if (name == QLatin1String("gauge")) return;', False),
    ("the class name printed", 'report(QString::fromLatin1(object->metaObject()->className()));', False),
]


def planted_tree(root, text):
    tree = os.path.join(root, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    shutil.copytree(os.path.join(HERE, "kindcasts"), tree)
    shutil.rmtree(os.path.join(tree, "panel"))
    os.makedirs(os.path.join(tree, "panel"))
    with open(os.path.join(tree, "panel", "planted.cpp"), "w", encoding="utf-8") as f:
        f.write("// A planted line.\nvoid Panel::show(QObject *object)\n{\n    %s\n}\n" % text)
    return tree


def main():
    args = sys.argv[1:]
    checker = os.path.join(HERE, "check_kind_casts.py")
    if "--checker" in args:
        checker = args[args.index("--checker") + 1]
    verbose = "--verbose" in args
    wrong = []
    caught_forms = 0
    forms = 0
    with tempfile.TemporaryDirectory() as root:
        for name, text, caught in ROWS:
            tree = planted_tree(root, text)
            run = subprocess.run([sys.executable, checker, "--bare", tree], capture_output=True, text=True)
            found = run.returncode != 0 and "panel/planted.cpp:" in run.stdout
            if caught:
                forms += 1
                caught_forms += found
            if found != caught:
                wrong.append("  %s: %s\n    %s" % ("missed" if caught else "caught wrongly", name,
                                                   text.replace("\n", "\n    ")))
            if verbose:
                print("%-40s %s" % (name, "caught" if found else "passed"))
    if verbose:
        print("%d of %d forms caught" % (caught_forms, forms))
    if wrong:
        print("The kind checker gets these planted lines wrong:\n")
        print("\n".join(wrong))
        return 1
    print("kind forms hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
