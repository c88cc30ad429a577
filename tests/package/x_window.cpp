// Finds a top-level window by its title on the X display and does to it what
// a window manager does:
//   x-window close TITLE [SECONDS]  asks it to close, as a close box does
//                                   (WM_DELETE_WINDOW);
//   x-window focus TITLE [SECONDS]  gives it the keyboard focus, as a click
//                                   on it does.
// Exits 0 once done, 1 if no such window appeared in time.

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

// Waits for a window whose title matches exactly and that is viewable, then carries out one verb
// on it. main checks the verb before it opens the display, polls Find and Viewable until both
// succeed or time runs out, and then either calls Close or raises and focuses the window itself.
// Find relies on TitleOf for its comparison. Wrong arguments exit with 2.
std::string TitleOf(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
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

Window Find(Display* display, Window parent, const std::string& title)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    // A window is compared before its descendants, and the test of found ends the walk at the
    // first match.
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

void Close(Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A client recognises the request by this message type together with WM_DELETE_WINDOW in the
    // first long; format 32 makes Xlib send the data as longs.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes {};
    // IsViewable means that the window and all its ancestors are mapped, so a mapped window inside
    // an unmapped frame does not count yet.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string verb = argv[1];
    const std::string title = argv[2];
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;
    if (verb != "close" && verb != "focus")
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "no X display\n";
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Window window = 0;
    // The null test stands first so that Viewable is not asked about window 0. A window found but
    // not yet viewable is looked up afresh after the pause.
    while ((!window || !Viewable(display, window)) && std::chrono::steady_clock::now() < deadline) {
        window = Find(display, DefaultRootWindow(display), title);
        if (!window || !Viewable(display, window))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window || !Viewable(display, window)) {
        std::cerr << "no window titled \"" << title << "\"\n";
        XCloseDisplay(display);
        return 1;
    }
    if (verb == "close") {
        Close(display, window);
        std::cout << "asked \"" << title << "\" to close\n";
    } else {
        XRaiseWindow(display, window);
        // The server answers this request with a BadMatch error for a window that is not viewable,
        // which is why the loop above waits for more than the title.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        std::cout << "gave \"" << title << "\" the focus\n";
    }
    // Returns once the server has processed the requests, so exit code 0 is not given while they
    // are still buffered.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
