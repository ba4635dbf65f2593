// A native Wayland window for the tests: full screen, so that the pointer is
// over it wherever it goes. Creates the file named by its argument once the
// window is mapped, and runs until killed.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer readyFile) {
  if (FILE* f = std::fopen(static_cast<const char*>(readyFile), "w")) std::fclose(f);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  setenv("GDK_BACKEND", "wayland", 1);
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "native test window");
  gtk_window_fullscreen(GTK_WINDOW(window));
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
