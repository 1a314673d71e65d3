; The genre essay on Reggae.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-reggae.frm")
  ("Include In History" true)
  ("History Text" "Reggae")
  ("Background Image" "article.bmp")
  ("Article" "essays/reggae.rtf")
  ("Resource Table" "reading.tbl"))
