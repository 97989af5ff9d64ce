// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Idles until a signal ends it; the process tests start copies of it under chosen image names and with
// chosen arguments, which it ignores.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
