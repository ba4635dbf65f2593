#pragma once

// The speed read-out changes a few times a second for as long as the pointer
// moves. Each change of a label makes the toolkit lay out the whole panel
// again, with round trips to the X server; in a box of their own the two
// status texts are laid out and redrawn alone. The texts keep their places,
// sizes and identifiers.

namespace zintrel {

class CDialog;

// Puts the panel's two status texts in a borderless box that covers them
// exactly. Call once, after the panel's controls are created.
void BoxReadOut(CDialog& panel);

}  // namespace zintrel
