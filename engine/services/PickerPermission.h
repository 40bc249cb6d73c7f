#pragma once

// The permission state a file picker reports with a request.
enum class PickerPermission { Denied = 0, Granted = 1, ShouldAsk = 2 };
