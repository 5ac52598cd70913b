// Resource identifiers of the framework tests.
#pragma once

#define IDD_FRAMEWORK_TEST 200
#define IDC_FIRST_EDIT 201
#define IDC_SECOND_EDIT 202
#define IDC_BUTTON 203
#define IDC_FIRST_STATIC 210  // 210 .. 214: five static controls
