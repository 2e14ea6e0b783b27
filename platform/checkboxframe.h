#pragma once

#include <QCheckBox>

class QStyleOptionButton;

// Styles draw a check box's frame in a shade of the window colour, which all
// but vanishes on a dark one (and is faint on a light one). Where that shade
// does not stand out from the window and the box's inside (3:1), the frame
// is drawn again over the box of option in the nearest colour that does.
void drawVisibleCheckBoxFrame(QCheckBox *box, const QStyleOptionButton &option);

// A plain check box (the program's own dialogs) whose frame stays in sight
// under any palette.
class FramedCheckBox : public QCheckBox
{
public:
    explicit FramedCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
