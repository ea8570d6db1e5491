#include "app/FiguresLabel.h"

#include <QFontMetrics>

FiguresLabel::FiguresLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FiguresLabel::SetFullText(const QString& text)
{
    if (text == full_)
        return;
    full_ = text;
    setAccessibleName(full_);
    setToolTip(full_);
    Elide();
}

void FiguresLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void FiguresLabel::Elide()
{
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width()));
}
