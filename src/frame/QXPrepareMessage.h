#pragma once

// Every message first closes the wait window and sets the cursor back to the
// arrow, so neither covers nor hides the dialog.
void QXPrepareMessage();
