#pragma once

class QString;
class QWidget;

// The hidden element of the script's directory entry (define "$DIR$"): a
// line edit of that define, a child of parent.
QWidget *newDirEntryElement(const QString &define, QWidget *parent);
