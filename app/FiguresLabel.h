#pragma once
#include <QLabel>
#include <QString>

// The quiet line under the preview. Its whole text is its accessible name
// and its tooltip; what it shows is cut with an ellipsis where the window is
// too narrow, rather than clipped mid-letter.
class FiguresLabel final : public QLabel {
    Q_OBJECT

public:
    explicit FiguresLabel(QWidget* parent);

    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString full_;
};
