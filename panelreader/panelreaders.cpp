// PanelReaders: the parts of one panel read.
#include "panelreaders.h"

// Each part is built over the same context, in the order the members are declared.
PanelReaders::PanelReaders(PanelReadContext &context)
    : document(context)
    , includes(context)
    , dispatcher(context)
    , header(context)
    , containers(context)
    , buttons(context)
    , texts(context)
    , edits(context)
    , combos(context)
    , spinBoxes(context)
    , sliders(context)
    , images(context)
    , math(context)
    , plots(context)
    , logTimers(context)
    , vars(context)
    , communication(context)
    , registerViews(context)
    , svdTrees(context)
    , tables(context)
    , pinMapping(context)
    , parameterMap(context)
{
    // Set only after every part is built, so a part's constructor cannot yet reach the others
    // through context.readers.
    context.readers = this;
}
