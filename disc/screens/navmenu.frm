; The system menu's "Go to" submenu: where the guide can take the user from anywhere.
(form
  ("Class" "NavDlg")
  ("Name" "navmenu.frm")
  ("Origin X" 172) ("Origin Y" 216)
  ("Background Image" "navmenu.bmp")
  ("Resource Table" (table
    ("Contents" (control ("Class" "kivButton") ("Identifier" "Go Contents") ("Hot Spot" (rect 8 8 160 32))
      ("Button Image" "menu-entry-contents.bmp") ("Rollover Image" "menu-entry-contents-hover.bmp") ("Highlight Image" "menu-entry-contents-pressed.bmp")
      ("Click Sound" "tick.wav")))
    ("Genres" (control ("Class" "kivButton") ("Identifier" "Go Genres") ("Hot Spot" (rect 8 40 160 32))
      ("Button Image" "menu-entry-genres.bmp") ("Rollover Image" "menu-entry-genres-hover.bmp") ("Highlight Image" "menu-entry-genres-pressed.bmp")
      ("Click Sound" "tick.wav")))
    ("Feature" (control ("Class" "kivButton") ("Identifier" "Go Feature") ("Hot Spot" (rect 8 72 160 32))
      ("Button Image" "menu-entry-feature.bmp") ("Rollover Image" "menu-entry-feature-hover.bmp") ("Highlight Image" "menu-entry-feature-pressed.bmp")
      ("Click Sound" "tick.wav")))
    ("Control List" (list (reference "Contents") (reference "Genres") (reference "Feature"))))))
