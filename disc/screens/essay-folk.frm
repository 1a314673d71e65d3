; The genre essay on Folk.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-folk.frm")
  ("Include In History" true)
  ("History Text" "Folk")
  ("Background Image" "article.bmp")
  ("Article" "essays/folk.rtf")
  ("Resource Table" "reading.tbl"))
