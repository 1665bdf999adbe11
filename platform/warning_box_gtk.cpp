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
