#ifndef VOLBEX_APPLICATION_H
#define VOLBEX_APPLICATION_H

#include <ClanLib/application.h>
#include <ClanLib/display.h>

// The game. The SDK's entry code finds the one static instance, `app`, and runs its main.
class Application : public CL_ClanApplication
{
public:
	Application();
	~Application() override;

	int main(int argc, char **argv) override;

	void on_window_close();
	void on_mouse_move(const CL_InputEvent &event);

	bool quit;
	CL_InputDevice mouse;
	int mouse_dx;                // gathered since the last pass; positive to the left
	CL_DisplayWindow *window;    // never deleted: the error box can still be owned by it
};

extern Application app;

#endif
