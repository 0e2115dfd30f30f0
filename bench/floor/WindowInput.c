/* Input for a window of the X display, found by its title, as the X server would deliver it:
 * the pointer moved and the left button clicked at a point of the window, or a key pressed and
 * released. The floor script works the host's window with it to start a training.
 *
 *   window_input TITLE ACTION...        ACTION: click X Y | key KEYSYM (e.g. 4, Escape)
 *
 * Waits up to 20 s for a viewable window of that title; fails when none comes. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void Pause(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static Window Find(Display* display, const char* title) {
  Window root = 0, parent = 0, found = 0;
  Window* children = NULL;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = NULL;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name != NULL) {
      if (strcmp(name, title) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children != NULL) XFree(children);
  return found;
}

static void Click(Display* display, Window window, int x, int y) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xmotion.type = MotionNotify;
  e.xmotion.display = display;
  e.xmotion.window = window;
  e.xmotion.root = DefaultRootWindow(display);
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.same_screen = True;
  XSendEvent(display, window, True, PointerMotionMask, &e);
  for (int press = 1; press >= 0; --press) {
    memset(&e, 0, sizeof e);
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.display = display;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(display);
    Pause(50);
  }
}

static int Key(Display* display, Window window, const char* name) {
  const KeySym sym = XStringToKeysym(name);
  if (sym == NoSymbol) return 0;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (int press = 1; press >= 0; --press) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xkey.type = press ? KeyPress : KeyRelease;
    e.xkey.display = display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, sym);
    e.xkey.same_screen = True;
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &e);
    XFlush(display);
    Pause(50);
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: window_input TITLE ACTION...  (click X Y | key KEYSYM)\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "window_input: no display\n");
    return 1;
  }
  Window window = 0;
  for (int i = 0; i < 400 && (window = Find(display, argv[1])) == 0; ++i) Pause(50);
  if (window == 0) {
    fprintf(stderr, "window_input: no window \"%s\"\n", argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  int ok = 1;
  for (int i = 2; i < argc && ok;) {
    if (strcmp(argv[i], "click") == 0 && i + 2 < argc) {
      Click(display, window, atoi(argv[i + 1]), atoi(argv[i + 2]));
      i += 3;
    } else if (strcmp(argv[i], "key") == 0 && i + 1 < argc) {
      ok = Key(display, window, argv[i + 1]);
      i += 2;
    } else {
      ok = 0;
    }
  }
  XCloseDisplay(display);
  if (!ok) fprintf(stderr, "window_input: cannot do what was asked\n");
  return ok ? 0 : 1;
}
