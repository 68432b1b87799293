#pragma once

class QPushButton;

// The one button a sheet leads to, drawn filled in the accent colour.
namespace ProminentButton {

void apply(QPushButton* button);

}  // namespace ProminentButton
