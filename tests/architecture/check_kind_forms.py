#!/usr/bin/env python3
"""A table of planted lines for check_kind_casts.py: each way of deciding by
an element's kind class is caught, and the lines that only look like one are
not.

Each row plants one line in the body of a panel function, a file of its own
for each row, in a copy of the checker's fixture tree (kindcasts/), and the
checker runs once over that tree: a row's file is named in its report or not.
Every form has at least one row; the rows of a form vary how it is written.

Usage: check_kind_forms.py [--checker <path>] [--verbose]
Prints the rows the checker gets wrong, or "kind forms hold".
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The forms of deciding by a kind: (number, form). Each row below plants one
# line of one form, or of none (a line that only looks like one).
FORMS = [
    (1, "qobject_cast to a kind"),
    (2, "dynamic_cast to a kind"),
    (3, "static_cast to a kind"),
    (4, "reinterpret_cast to a kind"),
    (5, "const_cast to a kind"),
    (6, "a cast to a pointer to const"),
    (7, "a cast to a reference"),
    (8, "a cast split over lines"),
    (9, "a C-style cast"),
    (10, "a cast template of our own (cachedDynamicCast<Knob>)"),
    (11, "an alias or typedef of a kind"),
    (12, "a kind's staticMetaObject"),
    (13, "className() or a kind's class or type name compared"),
    (14, "inherits() a kind"),
    (15, "invokeMethod by a method's name"),
    (16, "findChild<Kind *>"),
    (17, "findChildren<Kind *>"),
    (18, "a template of our own with a kind argument (findByObjectName<Table>)"),
    (19, "typeid of a kind, typeid compared"),
    (20, "std::is_same / std::is_base_of with a kind"),
    (21, "a cast to a kind's Qt class (QwtDial, QRadioButton, QDoubleSpinBox, QTextEdit, QButtonGroup)"),
    (22, "a cast to a shared base declared in elements/ (WideSpinBox, ValueElement, NumericElement)"),
    (23, "a kind-named enum value or a switch on it (DefineSetRule, UserSetForm)"),
    (24, "a kind row's fact decided outside elements/ (EditorTitle, ActionEvents, ColorSlot)"),
]
LOOKALIKE = 0

# (form, what the row shows, planted text). The fixture's kinds: Gauge (a
# QwtThermo and a NumericElement), WideGauge (a Gauge), Note (a QTextEdit and a
# TextElement), Choice (a QButtonGroup), Counter (a WideSpinBox), Amount (a
# QDoubleSpinBox, its row registered from its own file) and the Qt classes the
# table names as kinds, QRadioButton and QwtDial.
ROWS = [
    (1, "qobject_cast", "qobject_cast<Gauge *>(object);"),
    (2, "dynamic_cast", "dynamic_cast<Gauge *>(object);"),
    (3, "static_cast", "static_cast<Gauge *>(object);"),
    (4, "reinterpret_cast", "reinterpret_cast<Gauge *>(object);"),
    (5, "const_cast", "const_cast<Gauge *>(gauge);"),
    (6, "a pointer to const, const after", "qobject_cast<Gauge const *>(object);"),
    (6, "a pointer to const, const before", "qobject_cast<const WideGauge*>(object);"),
    (7, "a reference", "static_cast<Gauge &>(*widget);"),
    (8, "a cast split over two lines", "auto *g = qobject_cast<\n        Gauge *>(object);"),
    (9, "a C-style cast", "((Gauge *)object)->show();"),
    (9, "a C-style cast to const", "auto *g = (const WideGauge *) object;"),
    (10, "a cast template of our own", "cachedDynamicCast<Gauge>(object);"),
    (11, "an alias", "using G = Gauge;"),
    (11, "a typedef", "typedef WideGauge Wide;"),
    (12, "the meta-object compared", "if (object->metaObject() == &Gauge::staticMetaObject) return;"),
    (13, "className() compared", 'if (object->metaObject()->className() == QByteArray("Gauge")) return;'),
    (13, "className() compared by strcmp", 'if (!qstrcmp(meta->className(), wanted)) return;'),
    (13, "a type name compared", 'if (element->typeName() == QLatin1String("WideGauge")) return;'),
    (13, "a type name compared, name first", 'if (QLatin1String("Gauge") != kind) return;'),
    (13, "a typeinfo name compared", 'if (element->value(KeywordTypeInfo, 1) == QLatin1String("Meter")) return;'),
    (14, "inherits() a kind", 'if (object->inherits("Gauge")) return;'),
    (14, "inherits() by a name held in data", "if (object->inherits(rule.className)) return;"),
    (21, "inherits() a kind's Qt class", 'if (object->inherits("QwtThermo")) return;'),
    (15, "invokeMethod by name", 'QMetaObject::invokeMethod(object, "sendLocks", Qt::DirectConnection);'),
    (15, "invokeMethod by name over two lines",
     'QMetaObject::invokeMethod(object,\n        "sendLocks", Qt::DirectConnection, Q_ARG(bool, on));'),
    (16, "findChild", 'auto *gauge = panel->findChild<Gauge *>(define);'),
    (16, "findChild of a kind's Qt class", 'auto *dial = panel->findChild<QwtDial *>(define);'),
    (17, "findChildren", "const auto gauges = panel->findChildren<WideGauge *>();"),
    (17, "findChildren by name, split",
     'for (Note *note : panel->findChildren<\n        Note *>("$DIR$")) note->show();'),
    (18, "a lookup template of our own", 'auto *gauge = findByObjectName<Gauge>(panel, name);'),
    (18, "a kind in a template's arguments", "QList<QPointer<Choice>> m_choices;"),
    (18, "a kind as a template's second argument", "QHash<QString, Counter *> m_counters;"),
    (19, "typeid of a kind", "if (typeid(*object) == typeid(Gauge)) return;"),
    (19, "typeid compared", "if (typeid(*object) != typeid(*other)) return;"),
    (19, "typeid of a kind, const", "const std::type_info &t = typeid(const Note);"),
    (20, "std::is_same", "if constexpr (std::is_same<T, Gauge>::value) return;"),
    (20, "std::is_base_of_v", "static_assert(!std::is_base_of_v<Note, T>);"),
    (21, "a cast to a Qt class a kind is (QwtDial)", "qobject_cast<QwtDial *>(object);"),
    (21, "a cast to a Qt class a kind is (QRadioButton)", "auto *r = qobject_cast<const QRadioButton *>(object);"),
    (21, "a cast to a kind's Qt base (QDoubleSpinBox, row in the kind's file)",
     "qobject_cast<QDoubleSpinBox *>(object);"),
    (21, "a cast to a kind's Qt base (QTextEdit)",
     "if (auto *edit = qobject_cast<QTextEdit *>(object)) edit->clear();"),
    (21, "a cast to a kind's Qt base (QButtonGroup)", "dynamic_cast<QButtonGroup *>(object);"),
    (21, "a cast to a kind's Qt base (QwtThermo)", "qobject_cast<QwtThermo*>(object);"),
    (21, "a cast to a Qt base of a kind's Qt base (QAbstractButton)", "qobject_cast<QAbstractButton *>(object);"),
    (21, "a cast to a Qt base through a shared base (QAbstractSpinBox)",
     "qobject_cast<QAbstractSpinBox *>(object);"),
    (21, "a C-style cast to a kind's Qt base", "((QTextEdit *)object)->clear();"),
    (22, "a cast to a shared spin box", "dynamic_cast<WideSpinBox *>(object);"),
    (22, "a cast to the value base", "if (auto *value = dynamic_cast<ValueElement *>(object)) value->reset();"),
    (22, "a cast to the numeric base", "dynamic_cast<const NumericElement *>(object);"),
    (22, "a cast to the text base", "static_cast<TextElement &>(*element);"),
    (23, "a switch on a kind's set rule", "switch (kind->setRule) { default: break; }"),
    (23, "a case of a kind-named set rule", "switch (rule) { case DefineSetRule::Gauge: break; default: break; }"),
    (23, "a set rule compared", "if (kind->setRule == DefineSetRule::Note) return;"),
    (23, "a user set form as a bit", "const unsigned forms = userSetFormBit(UserSetForm::Text);"),
    (23, "a switch on a user set form, split", "switch (row\n        .userForm) { default: break; }"),
    (24, "an editor title compared", "if (kind->editorTitle == EditorTitle::Text) return;"),
    (24, "action events compared", "if (kind->actionEvents != ActionEvents::None) return;"),
    (24, "a switch on a colour slot", "switch (kind->colorSlot) { case ColorSlot::Canvas: break; default: break; }"),
    # Lines that only look like a decision by kind.
    (LOOKALIKE, "a cast to a Qt class no kind is", "qobject_cast<QLabel *>(object);"),
    (LOOKALIKE, "a cast to QWidget", "auto *widget = qobject_cast<QWidget *>(object);"),
    (LOOKALIKE, "a cast to QObject, const", "qobject_cast<const QObject *>(widget);"),
    (LOOKALIKE, "a cast in a comment", "// qobject_cast<Gauge *>(object)"),
    (LOOKALIKE, "a cast in a block comment", "/* (Gauge *)object */"),
    (LOOKALIKE, "a cast in a string", 'const char *text = "static_cast<Gauge *>";'),
    (LOOKALIKE, "findChild in a string", 'const char *text = "findChild<QwtDial *>";'),
    (LOOKALIKE, "inherits() a Qt class no kind is", 'if (object->inherits("QLabel")) return;'),
    (LOOKALIKE, "invokeMethod with a functor", "QMetaObject::invokeMethod(object, [object] { object->show(); });"),
    (LOOKALIKE, "a kind's name in a message", 'requireDefine(define, QStringLiteral("Gauge"));'),
    (LOOKALIKE, "a parameter of the kind's class", "void showGauge(Gauge *) const;"),
    (LOOKALIKE, "a forward declaration", "class Gauge;"),
    (LOOKALIKE, "a widget of one's own of a kind's Qt class", "auto *edit = new QTextEdit(this);"),
    (LOOKALIKE, "an alias of something else", "using Gauges = QList<QObject *>;"),
    (LOOKALIKE, "an element name compared", 'if (name == QLatin1String("gauge")) return;'),
    (LOOKALIKE, "the class name printed", 'report(QString::fromLatin1(object->metaObject()->className()));'),
    (LOOKALIKE, "an unrelated template", "QList<QObject *> objects = findChildren<QObject *>();"),
    (LOOKALIKE, "a template of a name a kind's name begins", "QList<GaugeReading> readings;"),
    (LOOKALIKE, "a cast to a number", "const int n = static_cast<int>(value);"),
    (LOOKALIKE, "std::is_same of other types", "static_assert(std::is_same<T, int>::value);"),
    (LOOKALIKE, "typeid printed", "report(typeid(value).name());"),
    (LOOKALIKE, "a capability of an element", "if (auto *s = capabilityOf<SettableElement>(object)) s->clear();"),
    (LOOKALIKE, "a capability interface cast", "auto *ranged = interfaceCast<RangedElement>(object);"),
    (LOOKALIKE, "a capability by dynamic_cast", "dynamic_cast<SettableElement *>(object);"),
    (LOOKALIKE, "the container interface",
     "if (auto *container = dynamic_cast<Container *>(object)) container->clear();"),
    (LOOKALIKE, "another enum's value", "if (frame->frameShape() == QFrame::Box && rule == ApplyRule::User) return;"),
    (LOOKALIKE, "a case of another enum", "switch (key) { case Qt::Key_Return: break; default: break; }"),
    (LOOKALIKE, "a kind enum's value in a string", 'const char *text = "DefineSetRule::Gauge";'),
    (LOOKALIKE, "a member named like a kind fact, not switched on", "setRule(rule);"),
]


def planted_tree(root):
    """A copy of the fixture tree with each row's line planted in a panel
    function of a file of its own (panel/row_<n>.cpp)."""
    tree = os.path.join(root, "tree")
    shutil.copytree(os.path.join(HERE, "kindcasts"), tree)
    shutil.rmtree(os.path.join(tree, "panel"))
    os.makedirs(os.path.join(tree, "panel"))
    for number, (_, _, text) in enumerate(ROWS):
        with open(os.path.join(tree, "panel", "row_%d.cpp" % number), "w", encoding="utf-8") as f:
            f.write("// A planted line.\nvoid Panel::show(QObject *object)\n{\n    %s\n}\n" % text)
    return tree


def main():
    args = sys.argv[1:]
    checker = os.path.join(HERE, "check_kind_casts.py")
    if "--checker" in args:
        checker = args[args.index("--checker") + 1]
    verbose = "--verbose" in args
    names = dict(FORMS)
    if sorted({form for form, _, _ in ROWS} - {LOOKALIKE}) != sorted(names):
        print("every form needs a planted row, and every row a form")
        return 1
    with tempfile.TemporaryDirectory() as root:
        run = subprocess.run([sys.executable, checker, "--bare", planted_tree(root)], capture_output=True,
                             text=True)
    if run.returncode not in (0, 1) or "kind table not understood" in run.stdout:
        print("The kind checker did not run on the planted tree:\n" + run.stdout + run.stderr)
        return 1
    wrong = []
    missed_forms = set()
    for number, (form, name, text) in enumerate(ROWS):
        found = ("panel/row_%d.cpp:" % number) in run.stdout
        caught = form != LOOKALIKE
        if found != caught:
            wrong.append("  %s: %s%s\n    %s" % ("missed" if caught else "caught wrongly",
                                                "form %d, " % form if caught else "", name,
                                                text.replace("\n", "\n    ")))
        if caught and not found:
            missed_forms.add(form)
        if verbose:
            print("%2s %-66s %s" % (form or "-", name, "caught" if found else "passed"))
    if verbose:
        print("\n%d of %d forms missed%s" % (len(missed_forms), len(FORMS), "".join(
            "\n  %d. %s" % (form, names[form]) for form in sorted(missed_forms))))
    if wrong:
        print("The kind checker gets these planted lines wrong:\n")
        print("\n".join(wrong))
        return 1
    print("kind forms hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
