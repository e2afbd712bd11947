#pragma once
// Files dropped on a window from a file manager.
//
// A drag is taken only when it carries exactly one URL, the local path of a
// regular file (or of a link to one), and the window has an OnDropFile
// handler and is enabled (a modal window or the file dialog disables it).
// Anything else (several files, a folder, a file that is gone, text) is
// refused, so the drag's source shows its no-entry cursor, and nothing
// changes. A file taken while hovering is taken at the drop too, even when
// it is gone by then (removed, or replaced by a folder or a FIFO): the
// handler's open then fails and says so, as for any file that cannot be
// played.
//
// Ordering: the handler runs just after the drop has been answered, not
// inside it. The source waits for that answer, and a handler that shows a
// box (an open that fails) would keep it waiting for as long as the box is
// open.

#include <optional>
#include <string>

class QDropEvent;
class QMimeData;
class QWidget;

namespace vcl {

class TForm;

namespace FileDrop {

// The path of the one file a drag carries, or nothing when it is not one
// file.
std::optional<std::string> DroppableFile(const QMimeData* data);
// A drag entering or moving over the window: accepted or refused.
void Hover(TForm& form, QWidget* window, QDropEvent* e);
// The drag left the window without a drop.
void Leave(QWidget* window);
// The drop: refused, or accepted with the form's handler run right after.
void Drop(TForm& form, QWidget* window, QDropEvent* e);

} // namespace FileDrop
} // namespace vcl
