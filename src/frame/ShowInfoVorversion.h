#pragma once

// The notice that this is a pre-release version, with the maker's mail address.
void ShowInfoVorversion();
