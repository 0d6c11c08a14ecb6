// A plain native Wayland window for the tests of the application in front:
//   wayland_window APP_ID TITLE
// shows one small window whose app id and title are the arguments (Qt takes
// the app id from the desktop file name) and runs until it is killed. Each
// line on its standard input becomes the window's new title (a browser
// switching tabs). The caller sets WAYLAND_DISPLAY and QT_QPA_PLATFORM=wayland.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <unistd.h>

namespace {
class Window : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QString appId = QString::fromLocal8Bit(argv[1]);
    const QString title = QString::fromLocal8Bit(argv[2]);
    QGuiApplication::setDesktopFileName(appId);
    QGuiApplication app(argc, argv);
    Window window;
    window.setTitle(title);
    window.resize(200, 120);
    window.show();
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            window.setTitle(QString::fromUtf8(pending.left(end)));
    });
    return app.exec();
}
