#pragma once

enum class DatasetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // while the calc-fields handler runs
};

// What a post, edit or delete error handler asks the engine to do next.
enum class ErrorAction {
    Fail,  // the error passes on to the caller (who reports it)
    Abort, // the operation is cancelled silently (SilentAbort is thrown)
    Retry, // the operation is attempted again
};
