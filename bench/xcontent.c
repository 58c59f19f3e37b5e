/* Times a program from exec to its window's first content, from outside,
 * under a real X server: the first X damage in the window after which the
 * window's area on the screen is no longer one colour. The first damage
 * alone is not enough: a window that is moved after it is mapped and before
 * it paints reports the copy of its blank pixels as damage.
 *
 * usage: xcontent [-t timeout_ms] -- program [args]
 * prints: map_ms=M first_damage_ms=D content_ms=C   (-1 for what never came)
 * Exits once the content is seen (or on timeout), ending the program's
 * process group. Needs libX11 and libXdamage. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

/* Whether the screen's rectangle holds more than one colour (every third
 * pixel of every third row is looked at). */
static int HasContent(Display* display, Window root, int x, int y, int w, int h) {
  XImage* image = XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  const unsigned long first = XGetPixel(image, 0, 0);
  int differs = 0;
  for (int row = 0; row < h && !differs; row += 3) {
    for (int column = 0; column < w; column += 3) {
      if (XGetPixel(image, column, row) != first) {
        differs = 1;
        break;
      }
    }
  }
  XDestroyImage(image);
  return differs;
}

int main(int argc, char** argv) {
  int timeout = 20000;
  int i = 1;
  for (; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (strcmp(argv[i], "-t") == 0 && i + 1 < argc) timeout = atoi(argv[++i]);
  }
  if (i >= argc) {
    fprintf(stderr, "usage: xcontent [-t timeout_ms] -- program [args]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "xcontent: no display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    fprintf(stderr, "xcontent: no DAMAGE extension\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }

  const double start = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[i], argv + i);
    _exit(127);
  }
  setpgid(child, child);

  double mapped = -1, damaged = -1, content = -1;
  Window window = 0;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  while (content < 0 && NowMs() - start < timeout) {
    if (!XPending(display)) {
      struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 5);
      int status;
      if (waitpid(child, &status, WNOHANG) == child) break;
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const double at = NowMs() - start;
    if (event.type == MapNotify && event.xmap.event == root && window == 0) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
          attributes.class == InputOutput && attributes.width >= 150 && attributes.height >= 100) {
        window = event.xmap.window;
        wx = attributes.x;
        wy = attributes.y;
        ww = attributes.width;
        wh = attributes.height;
        mapped = at;
      }
    } else if (event.type == damageEvent + XDamageNotify && window != 0) {
      const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
      const int x1 = damage->area.x > wx ? damage->area.x : wx;
      const int y1 = damage->area.y > wy ? damage->area.y : wy;
      const int x2 = damage->area.x + damage->area.width < wx + ww ? damage->area.x + damage->area.width : wx + ww;
      const int y2 = damage->area.y + damage->area.height < wy + wh ? damage->area.y + damage->area.height : wy + wh;
      if (x2 <= x1 || y2 <= y1) continue;
      if (damaged < 0) damaged = at;
      if (HasContent(display, root, wx, wy, ww, wh)) content = at;
    }
  }
  kill(-child, SIGKILL);
  waitpid(child, NULL, 0);
  printf("map_ms=%.1f first_damage_ms=%.1f content_ms=%.1f\n", mapped, damaged, content);
  return content < 0;
}
