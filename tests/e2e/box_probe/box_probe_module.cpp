// A GTK module for the tests only, loaded into the game through GTK_MODULES: when a top-level
// window of GTK's is shown, it writes what that window holds (title, texts, icons, buttons and
// where they lie on the screen) to the file named by BOX_PROBE_REPORT, so that a test reads the
// box back from the box itself rather than from what the game says it showed.
//
// One record a line, fields separated by tabs, texts escaped (\\, \t, \n):
//   window  <X id>  <x>  <y>  <width>  <height>
//   title   <text>
//   label   <text>          (a label shown outside any button)
//   image   <icon name>     (an image shown from a named icon)
//   button  <text>  <x>  <y>  <width>  <height>
// Positions are the screen's; the file appears whole (written aside, then renamed).

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace
{
	std::string report_path;

	std::string escaped(const char *text)
	{
		std::string out;
		for (const char *c = text ? text : ""; *c; ++c)
		{
			switch (*c)
			{
			case '\\': out += "\\\\"; break;
			case '\t': out += "\\t"; break;
			case '\n': out += "\\n"; break;
			default: out += *c;
			}
		}
		return out;
	}

	std::string numbers(int x, int y, int width, int height)
	{
		return "\t" + std::to_string(x) + "\t" + std::to_string(y) + "\t" + std::to_string(width) + "\t" +
			std::to_string(height);
	}

	// Where `widget` lies on the screen.
	std::string screen_place(GtkWidget *widget)
	{
		GtkWidget *top = gtk_widget_get_toplevel(widget);
		int origin_x = 0, origin_y = 0, x = 0, y = 0;
		gdk_window_get_origin(gtk_widget_get_window(top), &origin_x, &origin_y);
		gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
		return numbers(origin_x + x, origin_y + y, gtk_widget_get_allocated_width(widget),
			gtk_widget_get_allocated_height(widget));
	}

	void describe(GtkWidget *widget, gpointer out)
	{
		std::string &report = *static_cast<std::string *>(out);
		if (!gtk_widget_get_mapped(widget))
			return;
		if (GTK_IS_BUTTON(widget))
		{
			// The text shown, without the mnemonic's underscore of the button's own label.
			GtkWidget *child = gtk_bin_get_child(GTK_BIN(widget));
			const char *text = GTK_IS_LABEL(child) ? gtk_label_get_text(GTK_LABEL(child)) : "";
			report += "button\t" + escaped(text) + screen_place(widget) + "\n";
			return;
		}
		if (GTK_IS_LABEL(widget))
			report += "label\t" + escaped(gtk_label_get_text(GTK_LABEL(widget))) + "\n";
		if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME)
		{
			const gchar *icon = nullptr;
			gtk_image_get_icon_name(GTK_IMAGE(widget), &icon, nullptr);
			report += "image\t" + escaped(icon) + "\n";
		}
		if (GTK_IS_CONTAINER(widget))
			gtk_container_forall(GTK_CONTAINER(widget), describe, out);
	}

	gboolean write_report(gpointer data)
	{
		GtkWidget *window = GTK_WIDGET(data);
		GdkWindow *native = gtk_widget_get_window(window);
		if (native && GDK_IS_X11_WINDOW(native))
		{
			int x = 0, y = 0;
			gdk_window_get_origin(native, &x, &y);
			std::string report = "window\t" + std::to_string(gdk_x11_window_get_xid(native)) +
				numbers(x, y, gtk_widget_get_allocated_width(window), gtk_widget_get_allocated_height(window)) +
				"\n";
			report += "title\t" + escaped(gtk_window_get_title(GTK_WINDOW(window))) + "\n";
			gtk_container_forall(GTK_CONTAINER(window), describe, &report);

			const std::string aside = report_path + ".part";
			if (FILE *file = std::fopen(aside.c_str(), "w"))
			{
				const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
				if (std::fclose(file) == 0 && written)
					std::rename(aside.c_str(), report_path.c_str());
			}
		}
		g_object_unref(window);
		return G_SOURCE_REMOVE;
	}

	// Reported once the main loop is idle again, when the window has its size and place.
	gboolean on_map(GSignalInvocationHint *, guint, const GValue *values, gpointer)
	{
		GObject *widget = static_cast<GObject *>(g_value_get_object(&values[0]));
		if (GTK_IS_WINDOW(widget) && gtk_widget_is_toplevel(GTK_WIDGET(widget)))
			g_idle_add(write_report, g_object_ref(widget));
		return TRUE;
	}
}

extern "C" G_MODULE_EXPORT void gtk_module_init(gint *, gchar ***)
{
	const gchar *path = g_getenv("BOX_PROBE_REPORT");
	if (!path || !*path)
		return;
	report_path = path;
	// Signals are only known once their class exists; it is kept for the life of the process.
	g_type_class_ref(GTK_TYPE_WIDGET);
	g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, on_map, nullptr, nullptr);
}
