/*
 * Tells which of the Caps, Num and Scroll Locks are on, asking one of two sources on each call.
 * When Qt runs on X11 the server is asked by indicator name and its answer is final, even an empty
 * one; otherwise the LED brightness files are read. Both ways start with all three locks off and
 * give nothing unless at least one could be read, so an unreadable lock shows as off beside the
 * readable ones.
 */
#include "shell/LockKeys.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <dlfcn.h>

namespace tonvela {

namespace {

#if QT_CONFIG(xcb)
// The few XKB entry points needed, taken from the X library that the xcb platform plugin
// has already loaded, so that the program does not link against X itself.
class XkbIndicators {
public:
    static XkbIndicators& Instance() {
        static XkbIndicators instance;
        return instance;
    }

    std::optional<LockKeys> Query(Display* display) {
        if (display == nullptr || internAtom_ == nullptr || getNamedIndicator_ == nullptr) return std::nullopt;
        // Atom numbers belong to a server, so they are looked up again when the display pointer
        // changes. The last argument, 1, asks for existing atoms only: an unknown name gives 0,
        // which Read takes as no answer.
        if (display != display_) {
            display_ = display;
            caps_ = internAtom_(display, "Caps Lock", 1);
            num_ = internAtom_(display, "Num Lock", 1);
            scroll_ = internAtom_(display, "Scroll Lock", 1);
        }
        LockKeys keys;
        bool any = false;
        any |= Read(caps_, keys.caps);
        any |= Read(num_, keys.num);
        any |= Read(scroll_, keys.scroll);
        return any ? std::optional<LockKeys>(keys) : std::nullopt;
    }

private:
    using Atom = unsigned long;
    using InternAtomFn = Atom (*)(Display*, const char*, int);
    using GetNamedIndicatorFn = int (*)(Display*, Atom, int*, int*, void*, int*);

    XkbIndicators() {
        // The handle is never closed, as the two function pointers are used until the program
        // ends. If the library or a symbol is absent, a pointer stays null and Query gives
        // nothing.
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (lib == nullptr) return;
        internAtom_ = reinterpret_cast<InternAtomFn>(dlsym(lib, "XInternAtom"));
        getNamedIndicator_ = reinterpret_cast<GetNamedIndicatorFn>(dlsym(lib, "XkbGetNamedIndicator"));
    }

    bool Read(Atom name, bool& on) const {
        if (name == 0) return false;
        int index = 0;
        int state = 0;
        if (!getNamedIndicator_(display_, name, &index, &state, nullptr, nullptr)) return false;
        on = state != 0;
        return true;
    }

    InternAtomFn internAtom_ = nullptr;
    GetNamedIndicatorFn getNamedIndicator_ = nullptr;
    Display* display_ = nullptr;
    Atom caps_ = 0;
    Atom num_ = 0;
    Atom scroll_ = 0;
};
#endif

// Linux keyboard LEDs: /sys/class/leds/<device>::capslock/brightness and so on. A lock
// counts as on when any keyboard shows it.
std::optional<LockKeys> QueryLeds() {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    if (!leds.exists()) return std::nullopt;
    LockKeys keys;
    bool any = false;
    // The flag is only ever raised: with one keyboard at 0 and another at 1, the lock is on in
    // either order.
    const auto read = [&](const QString& suffix, bool& on) {
        const QStringList names = leds.entryList({QStringLiteral("*::") + suffix}, QDir::Dirs | QDir::System);
        for (const QString& name : names) {
            QFile file(leds.filePath(name + QStringLiteral("/brightness")));
            if (!file.open(QIODevice::ReadOnly)) continue;
            any = true;
            if (file.readAll().trimmed().toInt() > 0) on = true;
        }
    };
    read(QStringLiteral("capslock"), keys.caps);
    read(QStringLiteral("numlock"), keys.num);
    read(QStringLiteral("scrolllock"), keys.scroll);
    return any ? std::optional<LockKeys>(keys) : std::nullopt;
}

}  // namespace

std::optional<LockKeys> QueryLockKeys() {
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return XkbIndicators::Instance().Query(x11->display());
#endif
    return QueryLeds();
}

}  // namespace tonvela
