// The warning box drawn with GTK 3, built as a module of its own so that the game only loads GTK
// when it has a failure to show.

#include "platform/warning_box_module.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <string>

namespace
{
	// GTK remembers a successful start; a failed one is simply tried again next time.
	bool gtk_started()
	{
		// GTK would switch the whole process to the user's locale; the game reads and prints in "C".
		static const bool locale_kept = (gtk_disable_setlocale(), true);
		(void)locale_kept;
		return gtk_init_check(nullptr, nullptr);
	}

	// GTK takes UTF-8 only; the SDK's messages are plain bytes, Latin-1 at worst.
	std::string as_utf8(const std::string &text)
	{
		if (g_utf8_validate(text.data(), text.size(), nullptr))
			return text;
		gchar *converted = g_convert(text.data(), text.size(), "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
		const std::string result = converted ? converted : "";
		g_free(converted);
		return result;
	}

	// Recent GTK shows no icon in a message dialog unless one is set.
	void set_warning_icon(GtkWidget *dialog)
	{
		GtkWidget *icon = gtk_image_new_from_icon_name("dialog-warning", GTK_ICON_SIZE_DIALOG);
		G_GNUC_BEGIN_IGNORE_DEPRECATIONS
		gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
		G_GNUC_END_IGNORE_DEPRECATIONS
		gtk_widget_show(icon);
	}

	// A fraction of the screen's usable height for the text: with the icon, the OK button and a
	// window manager's title bar the box still fits, whatever the length of the message.
	const int text_height_share = 2;

	// The width, in characters, at which a text that needs more than one line wraps.
	const int text_width_chars = 60;

	int screen_work_height(GtkWidget *dialog)
	{
		GdkDisplay *display = gtk_widget_get_display(dialog);
		GdkMonitor *monitor = gdk_display_get_primary_monitor(display);
		if (!monitor)
			monitor = gdk_display_get_monitor(display, 0);
		if (!monitor)
			return 0;
		GdkRectangle area;
		gdk_monitor_get_workarea(monitor, &area);
		return area.height;
	}

	// The message dialog's own text label, the first label of its message area.
	GtkWidget *find_text_label(GtkWidget *dialog)
	{
		GtkWidget *area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
		GList *children = gtk_container_get_children(GTK_CONTAINER(area));
		GtkWidget *label = nullptr;
		for (GList *child = children; child && !label; child = child->next)
			if (GTK_IS_LABEL(child->data))
				label = GTK_WIDGET(child->data);
		g_list_free(children);
		return label;
	}

	// The SDK's messages can run to thousands of characters (a file name, say): the text wraps
	// inside words too, and past its share of the screen it scrolls, so the box never grows
	// beyond the screen and its OK button stays in reach.
	void keep_text_readable(GtkWidget *dialog)
	{
		GtkWidget *label = find_text_label(dialog);
		const int height = screen_work_height(dialog) / text_height_share;
		if (!label || height <= 0)
			return;
		gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
		gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
		// A fixed width spares GTK its search for one, which lays a long text out again and again
		// (thousands of characters took half a minute).
		if (g_utf8_strlen(gtk_label_get_text(GTK_LABEL(label)), -1) > text_width_chars)
		{
			gtk_label_set_width_chars(GTK_LABEL(label), text_width_chars);
			gtk_label_set_max_width_chars(GTK_LABEL(label), text_width_chars);
		}

		GtkWidget *area = gtk_widget_get_parent(label);
		GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
		gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
		// A scroll bar always drawn, not one that shows only under the pointer: it says there is more.
		gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller), FALSE);
		gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scroller), TRUE);
		gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
		gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), height);
		// Left focusable, it would take the focus from OK, and Return would no longer answer the box.
		gtk_widget_set_can_focus(scroller, FALSE);

		g_object_ref(label);
		gtk_container_remove(GTK_CONTAINER(area), label);
		gtk_container_add(GTK_CONTAINER(scroller), label);
		g_object_unref(label);
		gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);
		gtk_box_reorder_child(GTK_BOX(area), scroller, 0);
		gtk_widget_show(scroller);
	}

	// The owner belongs to another X connection (the SDK's), so GDK only knows it as foreign.
	void make_transient_for(GtkWidget *dialog, unsigned long owner)
	{
		GdkDisplay *display = gtk_widget_get_display(dialog);
		if (!GDK_IS_X11_DISPLAY(display))
			return;
		GdkWindow *foreign = gdk_x11_window_foreign_new_for_display(display, owner);
		if (!foreign)
			return;
		gtk_widget_realize(dialog);
		gdk_window_set_transient_for(gtk_widget_get_window(dialog), foreign);
		g_object_unref(foreign);
	}
}

extern "C" __attribute__((visibility("default"))) void volbex_show_warning_box(
	unsigned long owner, const char *text, const char *caption)
{
	if (!gtk_started())
		return;

	GtkWidget *dialog = gtk_message_dialog_new(
		nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", as_utf8(text).c_str());
	gtk_window_set_title(GTK_WINDOW(dialog), as_utf8(caption).c_str());
	// The game's window is centred, so a centred box lands over it, as a Windows message box would.
	gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
	set_warning_icon(dialog);
	keep_text_readable(dialog);
	if (owner != 0)
		make_transient_for(dialog, owner);

	gtk_dialog_run(GTK_DIALOG(dialog));
	gtk_widget_destroy(dialog);

	// No main loop runs between boxes, so the box only leaves the screen once pending events are handled.
	while (gtk_events_pending())
		gtk_main_iteration();
}

// The loader finds the entry point by name only; this keeps its type in step with the loader's.
[[maybe_unused]] static const warning_box_function entry_point_type_check = &volbex_show_warning_box;
