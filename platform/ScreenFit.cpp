#include "platform/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect placeOnScreen(const QWidget *window, const QRect &available)
{
    // the frame is known once the window manager framed the window; before, it is assumed
    QMargins frame(AssumedBorder, AssumedTitleBar, AssumedBorder, AssumedBorder);
    const QRect framed = window->frameGeometry(), inner = window->geometry();
    if (window->testAttribute(Qt::WA_WState_Created) && framed != inner)
        frame = QMargins(inner.left() - framed.left(), inner.top() - framed.top(), framed.right() - inner.right(),
                         framed.bottom() - inner.bottom());
    const QSize room = available.size().shrunkBy(frame);
    QSize size = window->size();
    // a window that fits is left where the toolkit and the window manager put it
    if (size.width() <= room.width() && size.height() <= room.height())
        return QRect(window->pos(), size);
    // one that does not is made as large as the room (never smaller than it must be) and centred,
    // as a window manager places a new window, never above the screen's top
    size = size.boundedTo(room).expandedTo(window->minimumSize());
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(available.center());
    outer.moveTop(std::max(outer.top(), available.top()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    return QRect(outer.topLeft(), size);
}

namespace {

class ScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *w = static_cast<QWidget *>(object);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog) && !w->property("screenFitted").toBool()
                && !w->isMaximized() && !w->isFullScreen()) {
                w->setProperty("screenFitted", true);
                const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
                if (screen) {
                    const QRect g = placeOnScreen(w, screen->availableGeometry());
                    if (g.size() != w->size()) {
                        w->resize(g.size());
                        w->move(g.topLeft());
                    }
                }
            }
        }
        return QObject::eventFilter(object, event);
    }
};

} // namespace

void installScreenFit()
{
    static ScreenFitter *fitter = nullptr;
    if (fitter)
        return;
    fitter = new ScreenFitter(qApp);
    qApp->installEventFilter(fitter);
}
