#pragma once
#include <QDialog>
#include <QIcon>
#include <QUrl>

#include <functional>

// Hands a link target to the desktop; replaced in tests by a recorder.
using UrlOpener = std::function<void(const QUrl&)>;

// Opens the address with the desktop's default handler (mail program,
// browser). Failures are not reported: a missing handler simply opens nothing.
void OpenUrlWithDesktop(const QUrl& url);

// The application icon (16 x 16 and 32 x 32) from the program's resources.
QIcon AppIcon();

// The About box: product name, version, copyright notice and author, an
// e-mail link and a web link. A click on a link opens "mailto:" followed by
// AuthorEmail, or AuthorWebAddress, and leaves the box open; Ok, Enter,
// Escape and the close box close it. Ok accepts, the others reject; the
// caller has no use for the result.
class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* owner, UrlOpener opener = OpenUrlWithDesktop);

protected:
    // Centres the box on the screen each time it opens, once its native
    // window exists and the frame around it may be known.
    void showEvent(QShowEvent* event) override;
};

// Runs the About box modally, centred on the screen, and returns when it
// closes.
void ShowAboutBox(QWidget* owner);
