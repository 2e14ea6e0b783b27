// The kinds' facts, some of them as enums named after kinds.
enum class DefineSetRule { None, Gauge, Note, Amount };
enum class UserSetForm { None, Position, Text };
enum class EditorTitle { Define, Text };
enum class ActionEvents { None, Change };
enum class ColorSlot { Base, Canvas };
// One row per kind: its Qt class name, the XML names panels use, and the rule enums; the class
// name is null until set.
struct ElementKind {
    const char *className = nullptr;
    QStringList xmlNames;
    DefineSetRule setRule = DefineSetRule::None;
    UserSetForm userForm = UserSetForm::None;
    EditorTitle editorTitle = EditorTitle::Define;
    ActionEvents actionEvents = ActionEvents::None;
    ColorSlot colorSlot = ColorSlot::Base;
};
// One bit for each form, shifted by the enum's value: None gives 1, Position 2 and Text 4, so None
// has a bit of its own.
constexpr unsigned userSetFormBit(UserSetForm form) { return 1u << unsigned(form); }
