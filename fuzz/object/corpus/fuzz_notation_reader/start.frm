; The opening screen: a background, two buttons and a hot-spot polygon.
(form
  ("Name" "StartForm")
  ("Class" "GuideForm")
  ("Origin X" 0)
  ("Include In History" TRUE)
  ("Text Color" (rgb 255 255 0))
  ("Control List"
    (list
      (control ("Class" "kivButton")
               ("Identifier" "Contents")
               ("Hot Spot" (rect 20 400 120 40))
               ("Font" (font "Arial" 12 bold)))
      (control ("Class" "TextLabel")
               ("Hot Spot" (region (0 0) (10 0) (0 10)))
               ("Text" "Caf\xe9 \"Blue\"\n"))))
  ("Released" (date ("Year" 1996) ("Month" 5)))
  ("Track Numbers" (intlist 3 1 2)))
