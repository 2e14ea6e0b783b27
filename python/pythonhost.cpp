// PythonHost: embedded CPython through pybind11. Python's headers come first:
// they use the name "slots", which Qt's headers define as a macro.
#include <pybind11/embed.h>

#include "pythonhost.h"

#include "activeelement.h"
#include "elementcapabilities.h"
#include "dataclass.h"
#include "errorreporter.h"
#include "quillpanel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QVariant>

#include <cstdio>

namespace py = pybind11;

// Per-host state. ObjectRef wrappers keep a pointer to it, and runningHost and lastStartedHost
// point at it, so every use outside the host first checks liveHosts. The destructor removes it
// from there before the pointer can dangle.
struct PythonHost::Private {
    TextSink out;
    TextSink err;
    // Called by setValue with the element's define name and the value text; false means the value
    // was refused, which Python sees as a ValueError.
    ValueSetter setter;
    // Called with the object after setAttribute has changed a Qt property or an element attribute;
    // it is not called when the change fails.
    AttributeWatch attributeWatch;
    // Published as "application" only when startPython first makes the globals, so it must be set
    // before that call; a deleted object reads as null and is not published.
    QPointer<QObject> application;
    // Released by the destructor only while the interpreter runs. finishInterpreter releases it
    // first and sets it to null, so it is never released twice.
    PyObject *globals = nullptr; // the host's main module dictionary (owned reference)
    // Output written while code runs, not yet handed on (standard output and
    // error): Python writes a print's parts one by one.
    QString pending[2];

    // Stream 0 is standard output and any other is standard error; an unset sink drops the text.
    void deliver(int stream, const QString &text)
    {
        const TextSink &sink = stream ? err : out;
        if (sink)
            sink(text);
    }
    // Hands on what was written once it ends with a line end, without that
    // line end: the parts of a print and its line end make one text. A lone
    // line end is handed on as it is.
    void write(int stream, const QString &text)
    {
        // The other stream's text goes first, so the order is kept.
        if (!pending[1 - stream].isEmpty())
            flush(1 - stream);
        // Example: print("a", 1) writes "a", " ", "1" and "\n" in turn; pending grows to "a 1\n",
        // then "a 1" is handed on and pending is empty again.
        pending[stream] += text;
        if (pending[stream].endsWith(QLatin1Char('\n'))) {
            QString line = pending[stream];
            pending[stream].clear();
            // Only the last line end is removed, so "x\n\n" is handed on as "x\n". An empty
            // print() gives "\n" alone, which is passed on unchanged rather than as an empty text.
            line.chop(1);
            deliver(stream, line.isEmpty() ? QStringLiteral("\n") : line);
        }
    }
    // Hands on text that has no line end yet, exactly as written. execute calls it after each run,
    // and OutputWriter calls it after writes made outside a run.
    void flush(int stream)
    {
        if (pending[stream].isEmpty())
            return;
        const QString text = pending[stream];
        pending[stream].clear();
        deliver(stream, text);
    }
};

namespace {

// One state for the whole process. Failed and Finished are final: startInterpreter returns their
// error on every later call and never tries again.
enum class InterpreterState { NotStarted, Running, Failed, Finished };
InterpreterState interpreterState = InterpreterState::NotStarted;
// The description of a failed start, given to every later caller of startInterpreter.
QString interpreterError;

// The hosts alive now; a wrapper Python still holds after its host went away
// finds its host missing here.
QSet<PythonHost::Private *> &liveHosts()
{
    // A function-local static, built on first use, so hosts made during static initialisation
    // still find it.
    static QSet<PythonHost::Private *> hosts;
    return hosts;
}

// Where Python's output goes: the host whose code runs now, else the host
// that started Python last.
PythonHost::Private *runningHost = nullptr;
// Set by each successful startPython, so the host that started last receives output written
// outside any run.
PythonHost::Private *lastStartedHost = nullptr;

// Python code that sets an element whose action runs Python code again runs
// inside the first; such runs nest at most this deep, so a panel whose
// actions call each other for ever ends with an error, not with the stack.
constexpr int maxNesting = 16;
// How many execute calls are under way at once; it rises on entry and falls on exit, also when the
// code raised.
int nesting = 0;

// Both pointers are checked against liveHosts before use, so output never goes to a host that is
// gone; null sends it to the process's own streams.
PythonHost::Private *outputHost()
{
    if (runningHost && liveHosts().contains(runningHost))
        return runningHost;
    if (lastStartedHost && liveHosts().contains(lastStartedHost))
        return lastStartedHost;
    return nullptr;
}

// Uses Python's str() of the object, so any object converts; pybind11 gives UTF-8 bytes, which
// QString::fromStdString decodes. A failing __str__ throws error_already_set.
QString toQString(const py::handle &object)
{
    return QString::fromStdString(py::str(object).cast<std::string>());
}

// Whether the caller runs on the thread of the program's widgets (Python
// threads started by user code run elsewhere).
bool onMainThread()
{
    // Without a QCoreApplication (before it is made or after it is gone) no thread counts as the
    // main one, so output goes to the process streams and panel objects refuse all use.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// sys.stdout and sys.stderr.
struct OutputWriter {
    bool error = false;

    // Python's file protocol expects the count of characters written; this returns the length in
    // UTF-16 units of the converted text.
    py::int_ write(const py::object &text)
    {
        const QString t = toQString(text);
        // Off the main thread no host is touched: the text goes straight to the C streams in the
        // local 8-bit encoding.
        PythonHost::Private *host = onMainThread() ? outputHost() : nullptr;
        if (!host) {
            std::fputs(t.toLocal8Bit().constData(), error ? stderr : stdout);
        } else {
            host->write(error ? 1 : 0, t);
            // Outside a run nothing would hand the rest on later.
            if (host != runningHost) {
                // Writes outside a run (from a timer or callback, say) are handed on at once, even
                // without a line end, since no run end would flush them.
                host->flush(0);
                host->flush(1);
            }
        }
        return py::int_(t.size());
    }
};

// A published Qt object as Python sees it.
struct ObjectRef {
    // A QPointer becomes null when the object is destroyed, which target() turns into a ValueError
    // naming the object.
    QPointer<QObject> object;
    QString name;   // the name in Python
    QString define; // the name the panel knows it by
    // Null for wrappers made by wrap(); those are never in liveHosts, so setting their value
    // raises, and attribute sets on them notify no watch.
    PythonHost::Private *host = nullptr;

    // getValue, setValue, invoke, getAttribute and setAttribute all start here, so Python threads
    // and deleted objects fail before any Qt call; attributeNames and __repr__ read the pointer
    // directly instead.
    QObject *target() const
    {
        if (!onMainThread())
            throw std::runtime_error(
                QStringLiteral("%1: panel objects can only be used from the program's main thread")
                    .arg(name)
                    .toStdString());
        if (!object)
            throw py::value_error(QStringLiteral("%1: the object no longer exists (the panel was closed)")
                                      .arg(name)
                                      .toStdString());
        return object.data();
    }
};

py::object fromVariant(const QVariant &value);

// Qt objects found inside values get a wrapper named by their objectName, with the same text as
// define name and no host.
py::object wrap(QObject *object)
{
    if (!object)
        return py::none();
    ObjectRef ref;
    ref.object = object;
    ref.name = object->objectName();
    ref.define = ref.name;
    return py::cast(ref);
}

// Converts by the variant's type: signed types through qlonglong and unsigned ones through
// qulonglong, so full 64-bit values survive. Lists and maps convert item by item; other types
// become a wrapper when they hold a QObject, else their text.
py::object fromVariant(const QVariant &value)
{
    if (!value.isValid())
        return py::none();
    switch (int(value.type())) {
    case QMetaType::Bool:
        return py::bool_(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    // Character types become numbers: a char 'A' reads as 65 in Python.
    case QMetaType::Char:
    case QMetaType::SChar:
        return py::int_(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return py::int_(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return py::float_(value.toDouble());
    case QMetaType::QString:
        return py::str(value.toString().toStdString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return py::bytes(bytes.constData(), size_t(bytes.size()));
    }
    case QMetaType::QStringList: {
        py::list list;
        for (const QString &text : value.toStringList())
            list.append(py::str(text.toStdString()));
        return std::move(list);
    }
    case QMetaType::QVariantList: {
        py::list list;
        for (const QVariant &item : value.toList())
            list.append(fromVariant(item));
        return std::move(list);
    }
    case QMetaType::QVariantMap: {
        py::dict dict;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            dict[py::str(it.key().toStdString())] = fromVariant(it.value());
        return std::move(dict);
    }
    default:
        break;
    }
    if (value.canConvert<QObject *>())
        return wrap(value.value<QObject *>());
    return py::str(value.toString().toStdString());
}

// Converts a Python value to the nearest QVariant, recursing into lists, tuples and dicts; any
// other object becomes its str() text.
QVariant toVariant(const py::handle &value)
{
    if (value.is_none())
        return QVariant();
    // Checked before int because Python's bool is a subclass of int; in the other order True would
    // arrive as the number 1.
    if (py::isinstance<py::bool_>(value))
        return QVariant(value.cast<bool>());
    if (py::isinstance<py::int_>(value)) {
        // An int outside the signed 64-bit range fails the cast and is kept as decimal text: 2**64
        // becomes "18446744073709551616".
        try {
            return QVariant(value.cast<qlonglong>());
        } catch (const py::cast_error &) {
            return QVariant(toQString(value));
        }
    }
    if (py::isinstance<py::float_>(value))
        return QVariant(value.cast<double>());
    if (py::isinstance<py::str>(value))
        return QVariant(toQString(value));
    // Gives the wrapped QObject pointer, or a null pointer if the object has been destroyed.
    if (py::isinstance<ObjectRef>(value))
        return QVariant::fromValue(value.cast<ObjectRef &>().object.data());
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        QVariantList list;
        for (const py::handle item : value)
            list.append(toVariant(item));
        return list;
    }
    if (py::isinstance<py::dict>(value)) {
        QVariantMap map;
        // Keys become text through str(); QMap::insert replaces on a repeated key, so {1: "a",
        // "1": "b"} ends as "1" mapped to "b".
        for (const auto item : value.cast<py::dict>())
            map.insert(toQString(item.first), toVariant(item.second));
        return map;
    }
    return QVariant(toQString(value));
}

// A value written the way the panel reads values: numbers in decimal, a
// truth value as 1 or 0.
QString valueText(const py::handle &value)
{
    // bool comes first because it is an int subclass: True gives "1", not "True".
    if (py::isinstance<py::bool_>(value))
        return value.cast<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    // Floats go through repr, so 0.1 gives "0.1"; ints and everything else use str(), so 10 gives
    // "10".
    if (py::isinstance<py::float_>(value))
        return toQString(py::repr(value));
    return toQString(value);
}

// A value text as Python sees it: a whole or real number where the text is
// one, else the text.
py::object numberOrText(const QString &text)
{
    // Tries signed 64-bit, then unsigned, then double: "-5" gives int -5, "18446744073709551615"
    // fails the signed parse and passes the unsigned one, "1.5" gives a float, and "abc" stays a
    // str.
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return py::int_(whole);
    const qulonglong unsignedWhole = text.toULongLong(&ok);
    if (ok)
        return py::int_(unsignedWhole);
    const double real = text.toDouble(&ok);
    if (ok)
        return py::float_(real);
    return py::str(text.toStdString());
}

// Tried in order: active element, DataClass variable, lamp, then a Qt property named "value";
// anything else raises AttributeError.
py::object getValue(const ObjectRef &ref)
{
    QObject *object = ref.target();
    if (ActiveElement *element = activeElementOf(object)) {
        // A text stays a text whatever it spells.
        if (TextValueElement *text = capabilityOf<TextValueElement>(element))
            return py::str(text->textValue().toStdString());
        return numberOrText(element->value(KeywordValue, 0));
    }
    if (auto *variable = qobject_cast<DataClass *>(object)) {
        // isFloat picks a Python float; otherwise the integer value is returned.
        if (variable->isFloat)
            return py::float_(double(variable->floatValue()));
        return py::int_(variable->value());
    }
    if (const LampElement *lamp = interfaceCast<LampElement>(object))
        return py::bool_(lamp->isLit());
    if (object->metaObject()->indexOfProperty("value") >= 0)
        return fromVariant(object->property("value"));
    throw py::attribute_error(QStringLiteral("%1 has no value").arg(ref.name).toStdString());
}

// Elements and variables are set through the host's setter by define name as text, lamps by Python
// truth, and other objects by their "value" property.
void setValue(const ObjectRef &ref, const py::handle &value)
{
    QObject *object = ref.target();
    if (activeElementOf(object) || qobject_cast<DataClass *>(object)) {
        QString text = valueText(value);
        // A choice list reads as the value of its choice and is set by the
        // index of the choice, as a script sets it.
        if (const ItemListElement *items = capabilityOf<ItemListElement>(activeElementOf(object))) {
            // Example: choices with the values "10", "20" and "30" and a Python value of 20 give
            // the text "20", index 1, and the setter receives "1". A negative index means no
            // choice has that value.
            const int index = items->itemIndexOfValue(text);
            if (index < 0)
                throw py::value_error(
                    QStringLiteral("%1 has no choice of the value \"%2\"").arg(ref.name, text).toStdString());
            text = QString::number(index);
        }
        // Wrappers without a live host (made by wrap(), or outliving their host) or a host without
        // a setter cannot set values.
        if (!liveHosts().contains(ref.host) || !ref.host->setter)
            throw py::value_error(QStringLiteral("%1: values cannot be set now").arg(ref.name).toStdString());
        // Copied: the setter may run code that replaces the host's setter.
        const PythonHost::ValueSetter setter = ref.host->setter;
        if (!setter(ref.define, text))
            throw py::value_error(
                QStringLiteral("%1: the value \"%2\" was refused").arg(ref.name, text).toStdString());
        return;
    }
    if (LampElement *lamp = interfaceCast<LampElement>(object)) {
        // PyObject_IsTrue returns -1 when the object's __bool__ raises, leaving the Python error
        // set for error_already_set to carry.
        const int truth = PyObject_IsTrue(value.ptr());
        if (truth < 0)
            throw py::error_already_set();
        lamp->setLit(truth == 1);
        return;
    }
    // The property is looked up first because QObject::setProperty on an undeclared name adds a
    // dynamic property and returns false; a refused set falls through to the AttributeError.
    if (object->metaObject()->indexOfProperty("value") >= 0
        && object->setProperty("value", toVariant(value)))
        return;
    throw py::attribute_error(QStringLiteral("%1 has no value to set").arg(ref.name).toStdString());
}

// Public slots and invokable methods of any parameter count, signals and constructors excluded.
// getAttribute uses it to decide whether to offer a callable; invoke chooses the overload later.
bool hasMethod(const QMetaObject *meta, const QByteArray &name)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Public && method.methodType() != QMetaMethod::Signal
            && method.methodType() != QMetaMethod::Constructor && method.name() == name)
            return true;
    }
    return false;
}

// Calls the public slot or invokable method name whose parameter count
// matches, the arguments converted to its parameter types.
py::object invoke(const ObjectRef &ref, const QByteArray &name, const py::args &args)
{
    // Ten is the most arguments QMetaMethod::invoke takes beside the return value.
    constexpr int maxArguments = 10;
    QObject *object = ref.target();
    const QMetaObject *meta = object->metaObject();
    const int count = int(args.size());
    if (count > maxArguments)
        throw py::type_error("too many arguments");
    QString lastProblem;
    // Derived classes first: their overrides and overloads win.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != count
            || method.access() != QMetaMethod::Public
            || (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method))
            continue;
        // The converted values must live until invoke returns, since each QGenericArgument points
        // into values; entries past count stay empty arguments.
        QVariant values[maxArguments];
        QGenericArgument arguments[maxArguments];
        bool converted = true;
        for (int p = 0; p < count; ++p) {
            const int type = method.parameterType(p);
            QVariant value = toVariant(args[size_t(p)]);
            // A QVariant parameter receives the converted variant itself, with no further
            // conversion.
            if (type == QMetaType::QVariant) {
                values[p] = value;
                arguments[p] = QGenericArgument("QVariant", &values[p]);
                continue;
            }
            // Converts in place to the declared type: Python 3 reaches an int parameter, but "abc"
            // fails for int and the next overload with the same count is tried. lastProblem keeps
            // the latest failure for the final message.
            if (type == QMetaType::UnknownType || !value.convert(type)) {
                converted = false;
                lastProblem = QStringLiteral("argument %1 does not fit %2").arg(p + 1).arg(
                    QString::fromLatin1(method.methodSignature()));
                break;
            }
            values[p] = value;
            arguments[p] = QGenericArgument(QMetaType::typeName(type), values[p].constData());
        }
        if (!converted)
            continue;
        const int returnType = method.returnType();
        QVariant result;
        QGenericReturnArgument returnArgument;
        if (returnType != QMetaType::Void && returnType != QMetaType::UnknownType) {
            // A default value of the return type is built so that invoke has storage to write the
            // result into.
            result = QVariant(returnType, nullptr);
            returnArgument = QGenericReturnArgument(QMetaType::typeName(returnType), result.data());
        }
        // A direct connection calls the method now, on this thread, which target() has already
        // checked is the main one.
        if (!method.invoke(object, Qt::DirectConnection, returnArgument, arguments[0], arguments[1],
                           arguments[2], arguments[3], arguments[4], arguments[5], arguments[6],
                           arguments[7], arguments[8], arguments[9]))
            throw py::type_error(QStringLiteral("%1.%2 could not be called")
                                     .arg(ref.name, QString::fromLatin1(name))
                                     .toStdString());
        // For void methods result stays invalid, which fromVariant turns into None.
        return fromVariant(result);
    }
    // An empty lastProblem means no public method of that name had the given parameter count.
    if (lastProblem.isEmpty())
        lastProblem = QStringLiteral("no form of it takes %1 arguments").arg(count);
    throw py::type_error(
        QStringLiteral("%1.%2: %3").arg(ref.name, QString::fromLatin1(name), lastProblem).toStdString());
}

// Python calls __getattr__ only when normal lookup fails, so "value" reaches the class property.
// Other names are tried as Qt property, element attribute and method, in that order.
py::object getAttribute(const ObjectRef &ref, const std::string &attribute)
{
    QObject *object = ref.target();
    const QByteArray name = QByteArray::fromStdString(attribute);
    if (object->metaObject()->indexOfProperty(name.constData()) >= 0)
        return fromVariant(object->property(name.constData()));
    // An element's attributes ("my_default", "lsb", ...), kept by the element.
    if (elementPropertyNamesOf(object).contains(name))
        return fromVariant(elementPropertyOf(object, name.constData()));
    if (hasMethod(object->metaObject(), name)) {
        // The callable holds its own copy of the reference; its QPointer still tracks the object,
        // so a call after the object is destroyed raises from target().
        const ObjectRef copy = ref;
        return py::cpp_function([copy, name](const py::args &args) { return invoke(copy, name, args); },
                                py::name(attribute.c_str()));
    }
    throw py::attribute_error(
        QStringLiteral("%1 has no attribute '%2'").arg(ref.name, QString::fromStdString(attribute)).toStdString());
}

// Tells the host's watch that an attribute of object was set.
void noteAttributeSet(const ObjectRef &ref, QObject *object)
{
    // Attribute sets through wrappers without a live host or without a watch are not reported.
    if (!liveHosts().contains(ref.host) || !ref.host->attributeWatch)
        return;
    // Copied: the watch may run code that replaces the host's watch.
    const PythonHost::AttributeWatch watch = ref.host->attributeWatch;
    watch(object);
}

// Defining __setattr__ routes every assignment here, the "value" one included, hence the redirect
// to setValue.
void setAttribute(const ObjectRef &ref, const std::string &attribute, const py::handle &value)
{
    if (attribute == "value") {
        setValue(ref, value);
        return;
    }
    QObject *object = ref.target();
    const QByteArray name = QByteArray::fromStdString(attribute);
    const int index = object->metaObject()->indexOfProperty(name.constData());
    if (index >= 0) {
        // Read-only properties and values the property refuses raise ValueError, and the watch is
        // told only after a successful set.
        if (!object->metaObject()->property(index).isWritable() || !object->setProperty(name.constData(), toVariant(value)))
            throw py::value_error(
                QStringLiteral("%1.%2 cannot be set to this value").arg(ref.name, QString::fromStdString(attribute)).toStdString());
        noteAttributeSet(ref, object);
        return;
    }
    if (elementPropertyNamesOf(object).contains(name)) {
        setElementPropertyOf(object, name.constData(), toVariant(value));
        noteAttributeSet(ref, object);
        return;
    }
    throw py::attribute_error(
        QStringLiteral("%1 has no attribute '%2'").arg(ref.name, QString::fromStdString(attribute)).toStdString());
}

// Backs dir(): "value", Qt properties, element attributes and public slot and method names, sorted
// without repeats. It skips target(), so it works from any thread; for a deleted object it lists
// only "value".
py::list attributeNames(const ObjectRef &ref)
{
    QStringList names{QStringLiteral("value")};
    if (QObject *object = ref.object.data()) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
            names << QString::fromLatin1(meta->property(i).name());
        for (const QByteArray &name : elementPropertyNamesOf(object))
            names << QString::fromLatin1(name);
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.access() == QMetaMethod::Public
                && (method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method))
                names << QString::fromLatin1(method.name());
        }
    }
    names.removeDuplicates();
    names.sort();
    py::list list;
    for (const QString &name : names)
        list.append(py::str(name.toStdString()));
    return list;
}

// One line about the error Python raised: its type, its text, and where.
QString describe(const py::error_already_set &error)
{
    // Every lookup sits in the try because attribute access on the error objects can itself raise;
    // in that case the raised error is cleared and the exception's what() text is used.
    try {
        QString text = error.type() ? toQString(error.type().attr("__name__")) : QStringLiteral("Error");
        const QString message = error.value() ? toQString(error.value()) : QString();
        if (!message.isEmpty())
            text += QStringLiteral(": ") + message;
        py::handle frame = error.trace();
        if (frame && !frame.is_none()) {
            while (!frame.attr("tb_next").is_none())
                frame = frame.attr("tb_next");
            const QString file = toQString(frame.attr("tb_frame").attr("f_code").attr("co_filename"));
            const QString line = toQString(frame.attr("tb_lineno"));
            text += QStringLiteral(" (%1, line %2)").arg(file, line);
        }
        return text;
    } catch (...) {
        PyErr_Clear();
        return QString::fromUtf8(error.what());
    }
}

// Registered with qAddPostRoutine, so it runs while QCoreApplication is destroyed. Hosts destroyed
// afterwards see the Finished state and skip their own release.
void finishInterpreter()
{
    if (interpreterState != InterpreterState::Running)
        return;
    // The hosts still alive let go of their modules first.
    for (PythonHost::Private *host : liveHosts()) {
        Py_XDECREF(host->globals);
        host->globals = nullptr;
    }
    try {
        // Errors during finalisation are ignored; the state becomes Finished either way.
        py::finalize_interpreter();
    } catch (...) {
    }
    interpreterState = InterpreterState::Finished;
}

// Only the first call starts Python; later calls report the stored result.
bool startInterpreter(QString *error)
{
    switch (interpreterState) {
    case InterpreterState::Running:
        return true;
    case InterpreterState::Failed:
        *error = interpreterError;
        return false;
    case InterpreterState::Finished:
        *error = QStringLiteral("Python has already been shut down");
        return false;
    case InterpreterState::NotStarted:
        break;
    }
    // The environment (PYTHONHOME, PYTHONPATH) is honoured; the site module
    // is not imported, and Python leaves the program's signals alone.
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    // No argument list is given, so none is parsed.
    config.parse_argv = 0;
    // Python finds its library from the program's own path, not from the
    // first "python3" on the PATH (which may be another installation).
    if (QCoreApplication::instance()) {
        const std::wstring program = QCoreApplication::applicationFilePath().toStdWString();
        PyConfig_SetString(&config, &config.program_name, program.c_str());
    }
    try {
        // The last argument keeps the program's directory off sys.path.
        py::initialize_interpreter(&config, 0, nullptr, false);
        // Importing the embedded module registers OutputWriter and QtObject, which must happen
        // before any wrapper is cast.
        py::module_ bridge = py::module_::import("quillmate");
        py::module_ sys = py::module_::import("sys");
        // From here every print and traceback goes through OutputWriter.write; the second writer
        // serves standard error.
        sys.attr("stdout") = bridge.attr("OutputWriter")(false);
        sys.attr("stderr") = bridge.attr("OutputWriter")(true);
        // Nothing may wait for a terminal: input() meets the end of its input.
        sys.attr("stdin") = py::module_::import("io").attr("StringIO")(py::str(""));
    } catch (const py::error_already_set &e) {
        interpreterError = describe(e);
    } catch (const std::exception &e) {
        interpreterError = QString::fromLocal8Bit(e.what()).trimmed();
    }
    if (!interpreterError.isEmpty()) {
        interpreterState = InterpreterState::Failed;
        *error = interpreterError;
        return false;
    }
    interpreterState = InterpreterState::Running;
    // Registered once, since any later call returns early at Running.
    qAddPostRoutine(finishInterpreter);
    return true;
}

// Runs code in globals; false with a one-line description on an error.
bool execute(PythonHost::Private *host, const QString &code, const QString &fileName, QString *error)
{
    // Py_CompileString reads a NUL-terminated C string, so code with a null character would be cut
    // short at it; such code is refused instead.
    if (code.contains(QChar(0))) {
        *error = QStringLiteral("%1: the code contains a null character").arg(fileName);
        return false;
    }
    if (nesting >= maxNesting) {
        *error = QStringLiteral("Python code nested deeper than %1 levels (actions that run each other?), not run")
                     .arg(maxNesting);
        return false;
    }
    ++nesting;
    // Restored afterwards, so when an inner run ends, output goes back to the outer run's host.
    PythonHost::Private *previous = runningHost;
    runningHost = host;
    bool ok = false;
    try {
        const QByteArray source = code.toUtf8();
        const QByteArray name = fileName.toUtf8();
        // reinterpret_steal takes ownership of the new reference; a null result means Python has
        // set an error, which error_already_set picks up.
        py::object compiled = py::reinterpret_steal<py::object>(
            Py_CompileString(source.constData(), name.constData(), Py_file_input));
        if (!compiled)
            throw py::error_already_set();
        py::object result = py::reinterpret_steal<py::object>(
            PyEval_EvalCode(compiled.ptr(), host->globals, host->globals));
        if (!result)
            throw py::error_already_set();
        ok = true;
    } catch (const py::error_already_set &e) {
        *error = describe(e);
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    // What the code left without a line end is handed on now.
    host->flush(0);
    host->flush(1);
    // Runs after success and failure alike, so nesting and runningHost always return to their
    // earlier values.
    runningHost = previous;
    --nesting;
    return ok;
}

} // namespace

// Defines the module imported in startInterpreter: the output writer and the wrapper type.
PYBIND11_EMBEDDED_MODULE(quillmate, module)
{
    // flush does nothing, because text is handed on at line ends and at the end of each run;
    // isatty and encoding answer what print and tracebacks ask of a stream.
    py::class_<OutputWriter>(module, "OutputWriter")
        .def(py::init([](bool error) { return OutputWriter{error}; }))
        .def("write", &OutputWriter::write)
        .def("flush", [](OutputWriter &) {})
        .def("isatty", [](OutputWriter &) { return false; })
        .def_property_readonly("encoding", [](OutputWriter &) { return "utf-8"; });

    // QtObject is the Python type of every ObjectRef; value is a property, while other names go
    // through __getattr__ and __setattr__.
    py::class_<ObjectRef>(module, "QtObject")
        .def_property(
            "value", [](const ObjectRef &ref) { return getValue(ref); },
            [](const ObjectRef &ref, const py::object &value) { setValue(ref, value); })
        .def("__getattr__", &getAttribute)
        .def("__setattr__", &setAttribute)
        .def("__dir__", &attributeNames)
        .def("__repr__", [](const ObjectRef &ref) {
            // Example: "<QSlider speed>" while the object lives, "<deleted speed>" after it is
            // destroyed.
            const QString kind = ref.object ? QString::fromLatin1(ref.object->metaObject()->className())
                                            : QStringLiteral("deleted");
            return QStringLiteral("<%1 %2>").arg(kind, ref.name).toStdString();
        });
}

// Registered at once, so output and wrapper lookups can find it.
PythonHost::PythonHost()
    : d(new Private)
{
    liveHosts().insert(d.get());
}

// Removing the host from liveHosts first makes wrappers it published refuse value sets. The
// globals are released only while Python runs: before start there are none, and after
// finishInterpreter they are already gone.
PythonHost::~PythonHost()
{
    liveHosts().remove(d.get());
    if (runningHost == d.get())
        runningHost = nullptr;
    if (lastStartedHost == d.get())
        lastStartedHost = nullptr;
    if (d->globals && interpreterState == InterpreterState::Running)
        Py_DECREF(d->globals);
    d->globals = nullptr;
}

void PythonHost::setOutputSinks(TextSink out, TextSink err)
{
    d->out = std::move(out);
    d->err = std::move(err);
}

void PythonHost::setValueSetter(ValueSetter setter)
{
    d->setter = std::move(setter);
}

void PythonHost::setAttributeWatch(AttributeWatch watch)
{
    d->attributeWatch = std::move(watch);
}

// Takes effect only if set before startPython first makes this host's globals.
void PythonHost::setApplicationObject(QObject *object)
{
    d->application = object;
}

bool PythonHost::interpreterRunning()
{
    return interpreterState == InterpreterState::Running;
}

// Starts Python once per process and makes this host's globals once; later successful calls only
// make the host the target for output written outside a run.
bool PythonHost::startPython(QString *error)
{
    QString problem;
    if (!startInterpreter(&problem)) {
        if (error)
            *error = problem;
        return false;
    }
    // Set before the m_started check, so a host that is started again becomes the output target
    // again.
    lastStartedHost = d.get();
    if (m_started)
        return true;
    try {
        py::dict globals;
        // __builtins__ gives the code print, len and the other built-ins; "__main__" makes if
        // __name__ == "__main__" blocks run.
        globals["__builtins__"] = py::module_::import("builtins");
        globals["__name__"] = py::str("__main__");
        // release hands the dictionary's reference to globals, which the destructor or
        // finishInterpreter later drops.
        d->globals = globals.release().ptr();
    } catch (const py::error_already_set &e) {
        if (error)
            *error = describe(e);
        return false;
    }
    m_started = true;
    if (d->application)
        addObject(QStringLiteral("application"), d->application, d->application->objectName());
    return true;
}

// Ignored before startPython, for a null object or for an empty name; a name already bound in the
// globals is rebound to the new wrapper.
void PythonHost::addObject(const QString &name, QObject *object, const QString &define)
{
    if (!m_started || !d->globals || !object || name.isEmpty())
        return;
    ObjectRef ref;
    ref.object = object;
    ref.name = name;
    ref.define = define;
    ref.host = d.get();
    try {
        py::handle globals(d->globals);
        globals[py::str(name.toStdString())] = py::cast(ref);
    } catch (const py::error_already_set &) {
        // A name Python cannot hold (not valid text) is not published.
    }
}

// Errors from code run this way name "<string>" as their file.
bool PythonHost::evalScript(const QString &code, QString *error)
{
    QString problem;
    bool ok = false;
    if (!m_started || !d->globals)
        problem = QStringLiteral("Python has not been started");
    else
        ok = execute(d.get(), code, QStringLiteral("<string>"), &problem);
    if (error)
        *error = problem;
    return ok;
}

bool PythonHost::evalFile(const QString &fileName, QString *error)
{
    QString problem;
    bool ok = false;
    // Backslashes become slashes on every platform, so a path written with Windows separators
    // still opens elsewhere.
    const QString path = QDir::fromNativeSeparators(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')));
    QFile file(path);
    if (!m_started || !d->globals) {
        problem = QStringLiteral("Python has not been started");
    } else if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("Cannot open file %1: %2").arg(path, file.errorString());
    } else {
        // The file is read as UTF-8, whatever coding line it holds.
        const QString code = QString::fromUtf8(file.readAll());
        file.close();
        // The absolute path is what error descriptions and tracebacks name.
        ok = execute(d.get(), code, QFileInfo(path).absoluteFilePath(), &problem);
    }
    if (error)
        *error = problem;
    return ok;
}

// A lone line end, from an empty print, is dropped. Other text is HTML-escaped, inner line ends
// become "<br>", and one "<br>" ends the message.
void logPythonOutput(const QString &prefix, const QString &text)
{
    if (text == QLatin1String("\n"))
        return;
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    logMessage(prefix + html + QStringLiteral("<br>"));
}

// Sends output to the log, value sets to the panel's defines, and the watch as given, then
// registers this host as the panel's Python bridge.
void PythonHost::serve(Panel &panel, QObject *application, AttributeWatch watch)
{
    setApplicationObject(application);
    setOutputSinks([](const QString &text) { logPythonOutput(QStringLiteral("Python stdOut: "), text); },
                   [](const QString &text) { logPythonOutput(QStringLiteral("Python stdErr: "), text); });
    Panel *target = &panel;
    // The setter holds a plain pointer, so the panel must outlive every call of it.
    setValueSetter([target](const QString &define, const QString &value) {
        return target->defines().setElementByDefine(define, value);
    });
    setAttributeWatch(std::move(watch));
    panel.python().setBridge(this);
}

// Before startPython nothing runs and true is returned, so the script counts as having succeeded.
bool PythonHost::runScriptText(const QString &code, QString *error)
{
    if (!m_started)
        return true;
    return evalScript(code, error);
}
