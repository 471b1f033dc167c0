/*
 * Adapts the SDL viewer to the window interface that exec expects. Open builds a Viewer on the
 * session it is given, Clipboard returns a getter and a setter over SDL's clipboard, and Close
 * destroys the viewer.
 */
#include "ViewerExec.h"

#include <SDL.h>

#include "Viewer.h"

namespace velmor {

namespace {

class ViewerExecWindow : public ExecWindow {
public:
    bool Open(Session& session, const std::string& title, int scale,
              std::string& error) override {
        ViewerOptions options;
        options.scale = scale;
        options.title = title;
        // With this set, Finish does not hold the last screen until somebody closes the window.
        options.quitAtEnd = true;
        viewer_ = std::make_unique<Viewer>(session, options);
        return viewer_->Open(error);
    }

    ClipboardStore Clipboard() override {
        return ClipboardStore{[] {
                                  std::string text;
                                  // SDL hands over a buffer that the caller must free, so it is
                                  // copied into the string first.
                                  if (char* held = SDL_GetClipboardText()) {
                                      text = held;
                                      SDL_free(held);
                                  }
                                  return text;
                              },
                              [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }};
    }

    void Close() override { viewer_.reset(); }

private:
    std::unique_ptr<Viewer> viewer_;
};

}  // namespace

std::unique_ptr<ExecWindow> MakeExecWindow() {
    return std::make_unique<ViewerExecWindow>();
}

}  // namespace velmor
