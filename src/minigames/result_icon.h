// result_icon.h — the tick and cross of the results live with the shared
// widgets (the board's cards use them too): ui/result_icon.h.
#pragma once
#include "ui/result_icon.h"
