/* A weston module for the Wayland start-up test. A headless weston has no
 * pointer to click a close button with, so this asks the toplevel titled
 * "Velmora" to close (xdg_toplevel.close, what the close button sends) one
 * second after the title first appears on a committed surface.
 * Loaded with: weston --modules=/path/to/velmora-wayland-closer.so */
#include <libweston/libweston.h>
#include <libweston-desktop/libweston-desktop.h>
#include <wayland-server-core.h>

#include <stdlib.h>
#include <string.h>

enum { close_after_ms = 1000 };

struct watched {
	struct weston_surface *surface;
	struct wl_listener commit;
	struct wl_listener destroy;
	struct wl_event_source *timer;
};

static struct wl_listener create_listener;

static int
close_now(void *data)
{
	struct watched *w = data;
	struct weston_desktop_surface *desktop;

	if (!weston_surface_is_desktop_surface(w->surface))
		return 0;
	desktop = weston_surface_get_desktop_surface(w->surface);
	weston_log("velmora-closer: asking \"%s\" to close\n",
		   weston_desktop_surface_get_title(desktop));
	weston_desktop_surface_close(desktop);
	return 0;
}

static void
on_commit(struct wl_listener *listener, void *data)
{
	struct watched *w = wl_container_of(listener, w, commit);
	struct weston_desktop_surface *desktop;
	const char *title;
	struct wl_event_loop *loop;

	(void)data;
	if (w->timer || !weston_surface_is_desktop_surface(w->surface))
		return;
	desktop = weston_surface_get_desktop_surface(w->surface);
	title = weston_desktop_surface_get_title(desktop);
	if (!title || strcmp(title, "Velmora") != 0)
		return;
	loop = wl_display_get_event_loop(w->surface->compositor->wl_display);
	w->timer = wl_event_loop_add_timer(loop, close_now, w);
	if (w->timer)
		wl_event_source_timer_update(w->timer, close_after_ms);
}

static void
on_destroy(struct wl_listener *listener, void *data)
{
	struct watched *w = wl_container_of(listener, w, destroy);

	(void)data;
	if (w->timer)
		wl_event_source_remove(w->timer);
	wl_list_remove(&w->commit.link);
	wl_list_remove(&w->destroy.link);
	free(w);
}

static void
on_create(struct wl_listener *listener, void *data)
{
	struct weston_surface *surface = data;
	struct watched *w = calloc(1, sizeof *w);

	(void)listener;
	if (!w)
		return;
	w->surface = surface;
	w->commit.notify = on_commit;
	w->destroy.notify = on_destroy;
	wl_signal_add(&surface->commit_signal, &w->commit);
	wl_signal_add(&surface->destroy_signal, &w->destroy);
}

WL_EXPORT int
wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
	(void)argc;
	(void)argv;
	create_listener.notify = on_create;
	wl_signal_add(&compositor->create_surface_signal, &create_listener);
	return 0;
}
