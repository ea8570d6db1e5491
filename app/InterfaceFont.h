#pragma once

// A desktop that names no interface font leaves the toolkit asking for
// "Sans Serif", and fontconfig on a system without DejaVu Sans answers with
// whichever face comes first: Liberation Mono where fonts-liberation is the
// only font package. The dialog's places are measured in the font's average
// letter, and the monospaced face's wide i, l and t overflow them. Such a
// stand-in gives way to the Arial-compatible face the digits are drawn in
// (Liberation Sans or Arimo), at the same size; a face the desktop names is
// kept, monospaced or not. Call once the application object exists, before
// any window is made.
void AvoidMonospacedStandInFont();
