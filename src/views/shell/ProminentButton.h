#pragma once
class QPushButton;

// The accent-filled button of a sheet or gate: its one forward action.
void styleProminentButton(QPushButton *button);
