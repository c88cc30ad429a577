// Finds a top-level window by its title on the X display and asks it to
// close, as a window manager's close box does (WM_DELETE_WINDOW).
//   close-window TITLE [SECONDS]
// Exits 0 once the request is sent, 1 if no such window appeared in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Polls the window tree below the root until a title matches exactly or the deadline passes, then
// sends one client message to the window found. main calls Find, which walks the tree depth first
// and asks TitleOf for the name of each window it meets. The exit code carries the outcome to a
// script: 2 stands for a missing title argument, and a display that cannot be opened counts as 1.
std::string TitleOf(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of the title are read. A property
    // that is absent or of another type leaves count at 0 and the title empty, which leads to
    // WM_NAME below.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Returns 0 when nothing matches. A window manager may reparent a window into its own frame, so
// the titled window can lie deeper than the root's direct children; hence the recursion.
Window Find(Display* display, Window parent, const std::string& title)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (TitleOf(display, children[i]) == title)
            found = children[i];
        else
            found = Find(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string title = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "no X display\n";
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    while (!window && std::chrono::steady_clock::now() < deadline) {
        window = Find(display, DefaultRootWindow(display), title);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window) {
        std::cerr << "no window titled \"" << title << "\"\n";
        return 1;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    std::cout << "asked \"" << title << "\" to close\n";
    return 0;
}
