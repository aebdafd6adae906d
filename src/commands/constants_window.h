#pragma once
// F11: the Constants window of the plotted ethnos over its plot. It lists, one number a
// line in the order of the constants file's keys, the ethnos's entry of every vector
// constant ("KPm[1]"), its row of every matrix constant, a line a column ("KPw[1,2]"),
// its initial values (P S M O T C L dP), and Nn and n0. A changed value holds at once
// for the current model, as a --set value would, until the constant editor reads the
// file again; the run is done again and its plot drawn at once under the window.
//
// The window's lowest line says what the model file calls the chosen entry: the label
// before the colon of its key line ("M to P while rising").
//
// KEYS: Up Down PgUp PgDn Home End choose a line; Right and Left multiply the chosen
// value by 1.1 and divide it by 1.1, + and - by 1.01; a digit or "." starts typing a
// value in place of it, Enter an empty field (for a negative value: "-" is the key that
// divides), and Enter in the field sets a number of the constants file's syntax, other
// text is edited again, Esc in the field leaves the value as it was. Backspace puts the
// chosen value back to the one read from the file (or saved into it), Delete every
// changed value; Tab moves the window to the other side of the plot, where the later
// windows open too. U marks the chosen entry as uncertain: its range FROM:TO is typed in the lines below the list, the
// value -10 % : +10 % offered, Enter taking a range and editing other text again, Esc leaving the entry unmarked; U on
// a marked entry unmarks it. A marked entry has a bar beside its line and, chosen, its range on the window's lowest
// line. B switches the bands of the uncertain constants (commands/uncertainty.h) under the plot. F fits the marked
// entries to the --data observations within their ranges (commands/uncertain_fit.h), the
// message lines telling its evaluations and least payoff as it goes, Esc stopping it
// with the best point so far; the fitted values become changes, the run is drawn again
// and the message lines say what the fit did (without observations or marks a note says
// what is missing). M runs a short chain of the marked entries' posterior from the values
// in force (commands/uncertain_chain.h), its progress and Esc as F's, and the bands are
// then those of its last positions. S saves the values changed since the file was read
// into the model file and shows what it did; on a bundled model it saves the model with
// them as New_Mod.cf of the current folder, which is the model's file from then on. Esc (or F11 again) closes the
// window and leaves the plot in its command wait, as the command that Esc and the Enter of the legend or a scale dialog
// come back to; every other command key (F1..F12, P, H) closes it, leaves the plot inactive as its wait would, and is
// carried out. Ctrl+S saves the screen as in every command wait.

#include <cstdint>

#include "commands/program_state.h"

uint8_t ShowConstantsWindow(ProgramState& program);  // the next command
