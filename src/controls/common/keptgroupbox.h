#pragma once

#include <QGroupBox>
#include <QImage>
#include <QStyleOptionGroupBox>

// A group box that keeps the picture of its own ground, frame and title. A
// control inside it that changes (a fader or a value box during a drag) is
// not opaque, so the group is repainted beneath it, and the style draws the
// group's whole frame again for that small piece. The kept picture is copied
// instead. It is the group's own drawing, made once the event loop is free
// after the first such piece, and it is used only while everything it was
// drawn from is unchanged. Only a group that fills its own ground with an
// opaque colour keeps one.
class KeptGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the picture was drawn from.
    struct Source
    {
        QStyleOptionGroupBox option;
        QFont font;
        const QStyle *style = nullptr;
    };
    bool drawnFrom(const QStyleOptionGroupBox &option, QImage::Format format, qreal scale) const;
    void keepPicture(QImage::Format format, qreal scale);

    static constexpr int CopyRows = 16;

    QImage m_picture;
    Source m_source;
    bool m_drawing = false;
    bool m_pending = false;
};
