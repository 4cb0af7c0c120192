// Ids of the kernel tests' resources, shared by the script and the tests.
#pragma once

#define IDS_HELLO 1
#define IDS_EMPTY_NEIGHBOUR 2
#define IDS_ACCENTS 3
#define IDS_SECOND_BLOCK 20
#define IDR_HELP_TABLE 20513
#define IDR_TABLE_FILE 300
