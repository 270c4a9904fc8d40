// The id of every resource and control of the program, read by the resource compiler
// and by C++ alike: one name for each number.
#pragma once

// Dialog templates, and the strings, menus and commands of the windows.
#define IDD_ABOUT 100
#define IDS_ABOUT 101
#define IDD_MAIN 102
#define IDD_BROWSER_NOTICE 205
#define IDD_CLEAN_CONFIRM 206
#define IDD_FINDING_DETAILS 207
#define IDD_KEEP_LIST 208
#define IDD_QUESTION 209
#define IDM_ABOUT 16  // the about box's command in the system menu
#define IDM_NODE_MENU 182
#define IDM_TREE_MENU 204

// The main window's controls.
#define IDC_RICH_TEXT 1000
#define IDC_TREE 1001
#define IDC_STATUS 1006
#define IDC_SCAN 1008
#define IDC_ONE_CLICK 1009
#define IDC_CLEAN 1010
#define IDC_PAUSE 1018
#define IDC_STOP 1019
#define IDC_INTRO 1021
#define IDC_SELECT_ALL 1024
#define IDC_SELECT_NONE 1025
#define IDC_RECOMMENDED 1026
#define IDC_PROMO 1030

// The browser-running notice's and the clean confirmation's controls.
#define IDC_DO_NOT_SHOW_AGAIN 1025
#define IDC_CONFIRM_TEXT 1031

// The details list's and the keep-list dialog's controls.
#define IDC_DETAILS_FILTER 1032
#define IDC_DETAILS_LIST 1033
#define IDC_DETAILS_COUNT 1034
#define IDC_KEEP_ENTRIES 1035
#define IDC_KEEP_NOTE 1036
#define IDC_KEEP_REMOVE 1037
#define IDC_QUESTION_TEXT 1038

// The commands of the tree's context menus: on a node, and outside the nodes.
#define IDM_OPEN_CONTAINING_FOLDER 32772
#define IDM_NODE_SELECT_ALL 32773
#define IDM_NODE_SELECT_NONE 32774
#define IDM_LOCATE_IN_REGISTRY 32777
#define IDM_TREE_SELECT_ALL 32785
#define IDM_TREE_SELECT_NONE 32787
#define IDM_TREE_RECOMMENDED 32788
// Two more commands that select the recommended items, with no menu item of their own.
#define IDM_NODE_RECOMMENDED 32775
#define IDM_TREE_RECOMMENDED_TOO 32786
// The registry group's command: put back what the last registry clean deleted.
#define IDM_UNDO_REGISTRY_CLEAN 32790
// An item's findings in a list; keeping a finding, a file's folder or a cookie site's
// cookies from every clean; the keep-list's dialog.
#define IDM_FINDING_DETAILS 32791
#define IDM_KEEP_ENTRY 32792
#define IDM_KEEP_FOLDER 32793
#define IDM_KEEP_LIST 32794
#define IDM_KEEP_SITE 32795

// The program's icon, the skinned buttons' hand cursor and the tree's tick states.
#define IDI_PROGRAM 128
#define IDR_HAND_CURSOR 131
#define IDB_TICK_STATES 1027

// The skin's pictures: the frame of a normal and of a small dialog, its caption buttons,
// and the buttons' faces (each with the picture shown while the pointer is over it).
#define IDB_BUTTON_HOT 129
#define IDB_BUTTON 130
#define IDB_FRAME_TOP_LEFT 132
#define IDB_FRAME_TOP_RIGHT 134
#define IDB_FRAME_TOP 135
#define IDB_FRAME_LEFT 137
#define IDB_FRAME_RIGHT 138
#define IDB_FRAME_BOTTOM_LEFT 139
#define IDB_FRAME_BOTTOM_RIGHT 140
#define IDB_FRAME_BOTTOM 141
#define IDB_CAPTION_BUTTONS 142
#define IDB_CAPTION_CLOSE 143
#define IDB_CAPTION_MINIMISE 144
#define IDB_CAPTION_MAXIMISE 145
#define IDB_SMALL_FRAME_TOP_LEFT 146
#define IDB_SMALL_FRAME_TOP_RIGHT 147
#define IDB_SMALL_FRAME_TOP 148
#define IDB_SMALL_FRAME_BOTTOM_LEFT 149
#define IDB_SMALL_FRAME_BOTTOM_RIGHT 150
#define IDB_SMALL_FRAME_RIGHT 151
#define IDB_SMALL_FRAME_LEFT 152
#define IDB_SMALL_FRAME_BOTTOM 153
#define IDB_SMALL_CAPTION_BUTTONS 154
#define IDB_SMALL_CAPTION_CLOSE 155
#define IDB_SMALL_CAPTION_MINIMISE 156
#define IDB_SMALL_CAPTION_MAXIMISE 157
#define IDB_TAB_INTRO 158
#define IDB_TAB_INTRO_HOT 159
#define IDB_TAB_SCAN 160
#define IDB_TAB_SCAN_HOT 161
#define IDB_TAB_UPDATE 162
#define IDB_TAB_UPDATE_HOT 163
#define IDB_TAB_PROTECT 164
#define IDB_TAB_PROTECT_HOT 165
#define IDB_TAB_OPTIONS 166
#define IDB_TAB_OPTIONS_HOT 167
#define IDB_TAB_SUPPORT 168
#define IDB_TAB_SUPPORT_HOT 169
#define IDB_TAB_KNOWLEDGE 170
#define IDB_TAB_KNOWLEDGE_HOT 171
#define IDB_TAB_RECOMMENDED 172
#define IDB_TAB_RECOMMENDED_HOT 173
#define IDB_PLAIN_BUTTON 174
#define IDB_PLAIN_BUTTON_HOT 175
#define IDB_TROJAN_SCAN 176
#define IDB_TROJAN_SCAN_HOT 177
#define IDB_TAB_BUTTON 178
#define IDB_TAB_BUTTON_HOT 179
#define IDB_LOGO 180
#define IDB_ONE_CLICK 186
#define IDB_ONE_CLICK_HOT 187
#define IDB_CLEAN 190
#define IDB_CLEAN_HOT 191
#define IDB_SCAN 192
#define IDB_SCAN_HOT 193
#define IDB_STOP 195
#define IDB_STOP_HOT 196
#define IDB_PAUSE 197
#define IDB_PAUSE_HOT 198
#define IDB_RESUME 199
#define IDB_RESUME_HOT 201
