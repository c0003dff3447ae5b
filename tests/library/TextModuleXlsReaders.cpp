// The readers that check the workbook writer (python3-xlrd, LibreOffice), shared with these tests.
#include "platform/xls/XlsReaders.cpp"
