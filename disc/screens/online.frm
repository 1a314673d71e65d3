; The message the navigation bar's "On-line" shows until the store comes with the full guide: a
; message dialog, its text in the "Message Text" label, closed by OK, Return or Escape.
(form
  ("Class" "MessageDlg")
  ("Name" "online.frm")
  ("Origin X" 144) ("Origin Y" 172)
  ("Background Image" "message.bmp")
  ("Resource Table" (table
    ("Message Text" (control ("Class" "TextLabel") ("Identifier" "Message") ("Text Area" (rect 28 16 308 64))
      ("Transparent" true) ("Fore Color" 14542828) ("Font" (font "Liberation Sans" 10 0))
      ("Default Text" "The on-line store opens with the full guide. Until then, every album it would sell is here on the disc.")))
    ("OK" (control ("Class" "kivButton") ("Identifier" "OK") ("Hot Spot" (rect 248 96 88 32))
      ("Button Image" "button-ok.bmp") ("Rollover Image" "button-ok-hover.bmp") ("Highlight Image" "button-ok-pressed.bmp")
      ("Click Sound" "click.wav")))
    ("Control List" (list (reference "Message Text") (reference "OK"))))))
